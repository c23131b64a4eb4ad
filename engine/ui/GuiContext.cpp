/*
 * Owns the Dear ImGui context and draws the recorded GUI commands through it. A frame runs
 * beginFrame, then record calls, then endFrame, which sorts the commands into the foreground draw
 * list, and last renderDrawData, which hands over to the render hook. The context is made on first
 * need, or earlier on another thread by prepare. The shared state's flags make endFrame and
 * renderDrawData do nothing when called out of turn.
 */
#include "engine/ui/GuiContext.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <future>

#include <imgui/imgui.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace eng {

namespace {

// Baked sizes; a text is drawn from the nearest one at or above 80 % of its size, scaled.
constexpr float kBakedSizes[] = {16, 32, 64};
// Has to equal the number of entries in kBakedSizes, as it bounds the loops over them and sizes
// the font table.
constexpr int kSizeCount = 3;

struct State {
    bool created = false;
    std::future<void> preparing;  // the context being made on a thread of its own
    bool inFrame = false;
    bool drawDataReady = false;
    GuiContext::Hooks hooks;
    std::vector<GuiDrawCommand> recorded;
    std::vector<size_t> order;
    ImFont* fonts[2][kSizeCount] = {};  // [bold][size]
    int lastVertices = 0;
};

State& st() {
    static State s;
    return s;
}

// Returns null for a missing file, so buildFonts can choose a substitute; the error_code overload
// keeps a failed lookup from throwing.
ImFont* addFace(const std::string& path, float size) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return nullptr;
    ImFontConfig cfg;
    // Large glyphs need less horizontal oversampling, and leaving it out saves atlas space.
    cfg.OversampleH = size >= 48 ? 1 : 2;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), size, &cfg);
}

void buildFonts() {
    State& s = st();
    ImGuiIO& io = ImGui::GetIO();
    const std::string paths[2] = {FontLibrary::defaultRegularPath(), FontLibrary::defaultBoldPath()};
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < kSizeCount; ++i) s.fonts[b][i] = addFace(paths[b], kBakedSizes[i]);
    ImFont* fallback = nullptr;
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < kSizeCount; ++i)
            if (!s.fonts[b][i]) {
                if (!fallback) {
                    fallback = s.fonts[0][i] ? s.fonts[0][i] : io.Fonts->AddFontDefault();
                    if (!s.fonts[0][i]) Log::warning("interface font not found; using Dear ImGui's built-in font");
                }
                // Regular faces are settled first, so a missing bold face borrows the regular one
                // of the same size, and the built-in font stands in where that was missing too.
                s.fonts[b][i] = s.fonts[0][i] ? s.fonts[0][i] : fallback;
            }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the atlas now, which puts the slow glyph rasterising on the
    // preparing thread instead of in the first frame. The returned pixels themselves are not used
    // here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

// Nothing else touches ImGui while this runs: prepare() hands it to a thread, and every
// other use waits in ensure() for it to end.
void createContext() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ours lives in ImGui windows; keep no files
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    buildFonts();
}

// Sizes up to 20 use the 16 face, up to 40 the 32 face, and larger ones the 64 face. For 24, 80 %
// is 19.2, which passes over 16 and picks 32.
ImFont* pickFont(float size, bool bold) {
    State& s = st();
    for (int i = 0; i < kSizeCount; ++i)
        if (kBakedSizes[i] >= size * 0.8f) return s.fonts[bold ? 1 : 0][i];
    return s.fonts[bold ? 1 : 0][kSizeCount - 1];
}

ImU32 toU32(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

void emit(ImDrawList* dl, const GuiDrawCommand& c) {
    const ImVec2 a(c.min.x, c.min.y), b(c.max.x, c.max.y);
    const ImU32 col = toU32(c.colour);
    switch (c.kind) {
        case GuiDrawCommand::Kind::Fill:
            dl->AddRectFilled(a, b, col);
            break;
        case GuiDrawCommand::Kind::Picture: {
            const GuiContext::Hooks& h = st().hooks;
            const uintptr_t tex = h.texture ? h.texture(c.text) : 0;
            // A picture is skipped when there is no texture hook or the hook returns 0.
            if (tex) dl->AddImage(reinterpret_cast<ImTextureID>(tex), a, b, ImVec2(0, 0), ImVec2(1, 1), col);
            break;
        }
        case GuiDrawCommand::Kind::Text: {
            if (c.text.empty() || c.fontSize <= 0) break;
            ImFont* font = pickFont(c.fontSize, c.bold);
            const char* begin = c.text.data();
            const char* end = begin + c.text.size();
            const ImVec2 size = font->CalcTextSizeA(c.fontSize, FLT_MAX, 0, begin, end);
            // Alignment is row * 3 + column, so 4 is the middle of both. In a box from x 100 to
            // 300, a text 80 wide then starts at 160. A text larger than its box overhangs it, as
            // nothing clips here.
            const int col3 = std::clamp(c.alignment, 0, 8) % 3;
            const int row = std::clamp(c.alignment, 0, 8) / 3;
            const float x = col3 == 0 ? a.x : col3 == 1 ? (a.x + b.x - size.x) / 2 : b.x - size.x;
            const float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - size.y) / 2 : b.y - size.y;
            dl->AddText(font, c.fontSize, ImVec2(x, y), col, begin, end);
            break;
        }
    }
}

}  // namespace

void GuiContext::setHooks(Hooks hooks) { st().hooks = std::move(hooks); }

void GuiContext::ensure() {
    State& s = st();
    if (s.preparing.valid()) {
        // get() waits for the thread, rethrows anything createContext threw, and leaves the future
        // invalid, so this branch runs once per preparation.
        s.preparing.get();
        s.created = true;
    }
    if (s.created) return;
    createContext();
    s.created = true;
}

void GuiContext::prepare() {
    State& s = st();
    if (s.created || s.preparing.valid()) return;
    s.preparing = std::async(std::launch::async, &createContext);
}

void GuiContext::beginFrame(float dt, int width, int height) {
    ensure();
    State& s = st();
    // An open frame is closed without being rendered, because ImGui doesn't allow a second
    // NewFrame inside one.
    if (s.inFrame) ImGui::EndFrame();
    if (s.hooks.newFrame) s.hooks.newFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Commands are in screen pixels, whatever the platform back end reported.
    io.DisplaySize = ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui expects a positive time step, so a paused or zero-length frame gets a tiny one.
    io.DeltaTime = dt > 0 ? dt : 1e-4f;
    ImGui::NewFrame();
    s.inFrame = true;
    s.drawDataReady = false;
}

bool GuiContext::inFrame() { return st().inFrame; }

void GuiContext::endFrame() {
    State& s = st();
    if (!s.inFrame) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // Higher depth first, so lower depth ends on top; equal depths keep their order.
    s.order.resize(s.recorded.size());
    // Indices are sorted instead of the commands, so recorded() keeps the order of the calls. The
    // commands also stay after the frame, until clearRecorded.
    for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](size_t a, size_t b) { return s.recorded[a].depth > s.recorded[b].depth; });
    for (size_t i : s.order) emit(dl, s.recorded[i]);
    ImGui::Render();
    s.inFrame = false;
    s.drawDataReady = true;
    const ImDrawData* data = ImGui::GetDrawData();
    s.lastVertices = data ? data->TotalVtxCount : 0;
}

void GuiContext::renderDrawData() {
    State& s = st();
    if (!s.drawDataReady) return;
    if (s.hooks.render) s.hooks.render();
    // Cleared so that the same draw data is not rendered twice; the next endFrame sets it again.
    s.drawDataReady = false;
}

void GuiContext::record(GuiDrawCommand command) {
    State& s = st();
    // Commands that arrive outside a frame are dropped, so a repaint pass run before beginFrame
    // draws nothing.
    if (s.inFrame) s.recorded.push_back(std::move(command));
}

void GuiContext::clearRecorded() { st().recorded.clear(); }

const std::vector<GuiDrawCommand>& GuiContext::recorded() { return st().recorded; }

// Uses the same face choice and size calculation as emit, so the result matches the drawn text. It
// may wait for the context but needs no open frame.
glm::vec2 GuiContext::measureText(const std::string& text, float pixelSize, bool bold) {
    ensure();
    ImFont* font = pickFont(pixelSize, bold);
    const ImVec2 size = font->CalcTextSizeA(pixelSize, FLT_MAX, 0, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

int GuiContext::lastVertexCount() { return st().lastVertices; }

}  // namespace eng
