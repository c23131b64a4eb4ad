// Sections:
//   1. Building blocks: random numbers, oscillators, filters, envelopes
//   2. Finishing: normalising and converting to 16-bit clips
//   3. Effects: interface, dinosaur, props
//   4. Music: instruments, the circular note writer, the two tunes
//   5. The sound table
#include "tools/sfx-synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace sfx {
namespace {

// ---------------------------------------------------------------------------------------------
// 1. Building blocks

constexpr float kRate = float(kSampleRate);
constexpr float kTwoPi = 6.28318530718f;

using Buffer = std::vector<float>;

// Rounds to the nearest sample. The result is unsigned, so a negative time would turn into a huge
// count; callers pass zero or more.
size_t samplesFor(float seconds) { return size_t(std::lround(seconds * kRate)); }

// A xorshift generator with a multiplied output. The same seed gives the same sequence, so an
// effect that seeds its own generator with a constant gets the same draws on each run. Adding or
// removing a draw shifts all later ones and changes the sound.
class Rng {
public:
    // The state must not be zero, because the shifts and xors would then return zero for good. The
    // + 1 keeps seed 0 away from that.
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Shifting by 40 leaves the top 24 bits, which a float holds exactly, so the largest result is
    // (2^24 - 1) / 2^24 and 1.0 is not reached.
    float uniform() { return float(next() >> 40) / float(1ull << 24); }  // [0, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state_;
};

// Band-limited step correction, so saws and pulses do not alias into hiss at 22 kHz.
float polyBlep(float t, float dt) {
    // t is the phase and dt the phase step per sample. Just after the wrap the correction runs
    // from -1 at t = 0 back to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    // The mirror image before the wrap: 0 at t = 1 - dt, rising to 1 as t nears 1. A saw, 2t - 1
    // minus this, thus reaches 0 from both sides of its jump instead of leaping from 1 to -1.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// The phase is counted in cycles and carried from sample to sample, so a changing frequency alters
// only the step and the wave stays continuous. Each waveform call advances the phase, so one
// oscillator should be asked for one waveform once per sample.
class Osc {
public:
    // The starting phase is in cycles and is used unwrapped for the first sample, so it should lie
    // in [0, 1).
    explicit Osc(float phase = 0) : phase_(phase) {}
    float sine(float freq) { return std::sin(kTwoPi * advance(freq)); }
    float saw(float freq) {
        float dt = freq / kRate;
        float p = advance(freq);
        return 2.0f * p - 1.0f - polyBlep(p, dt);
    }
    // Centred on zero whatever the duty, so narrow pulses add no offset to the mix.
    float pulse(float freq, float duty) {
        float dt = freq / kRate;
        float p = advance(freq);
        float v = p < duty ? 1.0f : -1.0f;
        // The rising edge sits at phase 0 and takes the correction with a plus sign.
        v += polyBlep(p, dt);
        // The falling edge sits at p = duty. Shifting the phase by 1 - duty puts that edge at 0
        // for polyBlep; with duty 0.25, p = 0.25 becomes 1.0, which fmod folds to 0.
        v -= polyBlep(std::fmod(p + 1.0f - duty, 1.0f), dt);
        // A raw pulse averages 2 * duty - 1. At duty 0.125 that is -0.75, so after subtracting it
        // the levels are 1.75 and -0.25, and the output can exceed 1.
        return v - (2.0f * duty - 1.0f);
    }
    float triangle(float freq) {
        float p = advance(freq);
        // Starts at its peak: 1 at p = 0, -1 at p = 0.5. The wave has corners but no jumps, so it
        // goes without polyBlep.
        return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    }

private:
    // Returns the phase before stepping, in [0, 1).
    float advance(float freq) {
        float p = phase_;
        phase_ += freq / kRate;
        // floor brings the phase back into range even if one step spans more than a whole cycle.
        phase_ -= std::floor(phase_);
        return p;
    }
    float phase_;
};

// Second-order filter after the well-known audio-EQ cookbook; coefficients may change per sample.
class Biquad {
public:
    // The three setters return the filter itself, so a sweep can be written as f.lowpass(freq,
    // q)(x) in one expression. They replace the coefficients but keep z1_ and z2_, so retuning on
    // each sample does not restart the filter.
    Biquad& lowpass(float freq, float q) { return design(freq, q, Kind::Low); }
    Biquad& highpass(float freq, float q) { return design(freq, q, Kind::High); }
    Biquad& bandpass(float freq, float q) { return design(freq, q, Kind::Band); }
    float operator()(float x) {
        float y = b0_ * x + z1_;
        // The order matters: z1_ needs the previous z2_, which the next line overwrites.
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    enum class Kind { Low, High, Band };
    Biquad& design(float freq, float q, Kind kind) {
        // Holding the frequency between 10 Hz and 0.45 of the sample rate keeps w strictly between
        // 0 and pi, where sin(w), and so alpha, is positive and the filter stays stable.
        freq = std::clamp(freq, 10.0f, kRate * 0.45f);
        float w = kTwoPi * freq / kRate;
        // The floor of 0.1 on q prevents a division by zero.
        float cw = std::cos(w), alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
        float a0 = 1.0f + alpha;
        switch (kind) {
            case Kind::Low:
                // All coefficients are divided by a0, so the filter step needs no division. Here
                // they give a gain of 1 at 0 Hz.
                b0_ = b2_ = (1.0f - cw) / 2.0f / a0;
                b1_ = (1.0f - cw) / a0;
                break;
            case Kind::High:
                // The three b coefficients add up to 0, so a constant offset is removed.
                b0_ = b2_ = (1.0f + cw) / 2.0f / a0;
                b1_ = -(1.0f + cw) / a0;
                break;
            case Kind::Band:  // 0 dB at the centre
                b0_ = alpha / a0;
                b1_ = 0;
                b2_ = -alpha / a0;
                break;
        }
        a1_ = -2.0f * cw / a0;
        a2_ = (1.0f - alpha) / a0;
        return *this;
    }
    // Until a setter is called, b0_ = 1 and the rest 0 pass the input through unchanged.
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// A first-order lowpass. At high frequencies it softens noise or a saw; at 10 to 25 Hz it turns
// noise into a slow random wobble for pitch and loudness. Input within [-1, 1] stays within [-1,
// 1].
class OnePole {
public:
    explicit OnePole(float freq) { set(freq); }
    // The share of the remaining distance covered per sample: 0 at 0 Hz, which holds the output,
    // and near 1 for high frequencies, which follows the input closely.
    void set(float freq) { a_ = 1.0f - std::exp(-kTwoPi * freq / kRate); }
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1, y_ = 0;
};

// tau is the time to fall to 1/e, about 0.37. Times before the start give 0, so an envelope is
// silent until its event begins.
float decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }
// The counterpart of decay: 0 at the start and about 0.63 after tau.
float attack(float t, float tau) { return t < 0 ? 0.0f : 1.0f - std::exp(-t / tau); }
float smoothstep(float a, float b, float t) {
    // a and b must differ, as their distance is the divisor. The clamp makes the result hold at 0
    // before a and at 1 after b.
    float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz and 57 gives 220 Hz.
float midiToHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// A short resonant noise tick: debris, leaf clicks, glass shards.
void addGrain(Buffer& out, Rng& rng, float at, float freq, float q, float tau, float amp) {
    size_t start = samplesFor(at);
    // After 7 tau the decay is about 0.0009, so stopping there is inaudible and saves work.
    size_t length = samplesFor(tau * 7.0f);
    Biquad band;
    band.bandpass(freq, q);
    // A grain reaching past the end of the buffer is cut off, not wrapped; the music goes through
    // Loop::add for wrapping.
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        float t = float(i) / kRate;
        out[start + i] += amp * band(rng.bipolar()) * attack(t, 0.0008f) * decay(t, tau) * 2.0f;
    }
}

// A decaying sine partial (bells, metal, glass).
void addPartial(Buffer& out, float at, float freq, float tau, float amp, float phase = 0) {
    size_t start = samplesFor(at);
    // A steady tone stands out more than noise, so it runs for 8 tau, down to about 0.0003.
    size_t length = samplesFor(tau * 8.0f);
    Osc osc(phase);
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        float t = float(i) / kRate;
        out[start + i] += amp * osc.sine(freq) * attack(t, 0.0005f) * decay(t, tau);
    }
}

// ---------------------------------------------------------------------------------------------
// 2. Finishing

// Gentle fades stop a one-shot from clicking at its ends.
void fadeEdges(Buffer& b, float inSeconds, float outSeconds) {
    // Both fades are limited to the buffer's length. If either comes out as 0 samples its loop
    // does not run, so the division by it is not reached.
    size_t in = std::min(b.size(), samplesFor(inSeconds));
    size_t out = std::min(b.size(), samplesFor(outSeconds));
    // The first and last samples are multiplied by exactly 0, so the clip meets silence without a
    // step.
    for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(i) / float(out);
}

void normalise(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left alone; scaling it would divide by zero.
    if (m <= 0) return;
    for (float& v : b) v *= peak / m;
}

eng::SoundClip toClip(std::string_view name, const Buffer& b) {
    eng::SoundClip c;
    c.name = std::string(name);
    c.sampleRate = kSampleRate;
    c.channels = 1;
    c.samples.resize(b.size());
    // Clamping comes before the conversion because a value beyond full scale would not fit 16
    // bits. Both ends map symmetrically, to 32767 and -32767.
    for (size_t i = 0; i < b.size(); ++i) c.samples[i] = int16_t(std::lrint(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
    return c;
}

// The fades come after normalising, so they can only lower samples and the peak limit still holds.
// A peak that falls inside a fade ends up below it.
Buffer finishEffect(Buffer b, float peak = 0.89f) {
    normalise(b, peak);
    fadeEdges(b, 0.002f, 0.02f);
    return b;
}

// ---------------------------------------------------------------------------------------------
// 3. Effects

Buffer button() {
    Buffer b(samplesFor(0.09f));
    Rng rng(11);
    Osc osc;
    Biquad hp;
    hp.highpass(3000, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        // The pitch drops from 2300 Hz towards 1400 Hz within a few hundredths of a second, which
        // makes the blip sound struck.
        float f = 1400.0f + 900.0f * decay(t, 0.01f);
        float s = osc.sine(f);
        // Cubing a sine adds its third harmonic, which brightens the tone without a second
        // oscillator.
        float tone = (s + 0.25f * s * s * s) * attack(t, 0.001f) * decay(t, 0.025f);
        float click = hp(rng.bipolar()) * decay(t, 0.002f);
        b[i] = tone + 0.35f * click;
    }
    return finishEffect(b, 0.8f);
}

Buffer dinoShout() {
    const float length = 1.3f;
    Buffer b(samplesFor(length));
    Rng rng(23);
    Osc main, sub, chorus, rattle;
    OnePole wander(10.0f), breathTone(2500.0f);
    Biquad f1, f2, f3, chest;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        // Up into the roar, then sagging as the breath runs out.
        float f0 = 75.0f + 70.0f * smoothstep(0.0f, 0.25f, t) - 85.0f * smoothstep(0.25f, length, t);
        // f0 has climbed from 75 to 145 Hz at 0.25 s and sinks to 60 Hz at the end. The smoothed
        // noise shifts it by at most 12 percent either way.
        f0 *= 1.0f + 0.12f * wander(rng.bipolar());
        // How far the mouth is open: 1 after 0.2 s, back to 0.5 at the end. It moves the lower two
        // formants, the first from 380 Hz up to 760 and down to 570.
        float open = smoothstep(0.0f, 0.2f, t) * (1.0f - 0.5f * smoothstep(0.6f, length, t));
        // One saw at pitch, one about an octave below and one slightly sharp. The small detunings
        // make them drift against each other, so they sound like one rough voice rather than a
        // fixed chord.
        float source = main.saw(f0) + 0.7f * sub.saw(f0 * 0.5f * 1.003f) + 0.5f * chorus.saw(f0 * 1.012f);
        // Vocal-fold rattle that turns a tone into a growl.
        float fry = 0.55f + 0.45f * std::fabs(rattle.sine(27.0f + 6.0f * std::sin(t * 9.0f)));
        float breath = breathTone(rng.bipolar()) * (0.6f + 0.4f * open);
        // fry lies between 0.55 and 1. Its sine is taken as an absolute value and so peaks twice
        // per cycle, giving roughly 42 to 66 pulses a second.
        float x = source * fry + 0.5f * breath;
        // Three bandpasses in parallel shape the vowel, retuned on each sample. The chest part
        // filters source instead of x, so the low end is free of rattle and breath.
        float voiced = 1.0f * f1.bandpass(380.0f + 380.0f * open, 3.5f)(x) +
                       0.7f * f2.bandpass(950.0f + 250.0f * open, 5.0f)(x) + 0.35f * f3.bandpass(2300.0f, 6.0f)(x) +
                       0.5f * chest.lowpass(260.0f, 0.8f)(source);
        float env = smoothstep(0.0f, 0.12f, t) * (1.0f - smoothstep(0.85f, length, t));
        // The envelope is applied before tanh, so the loud middle is driven into distortion while
        // the quiet start and end are hardly bent.
        b[i] = std::tanh(1.6f * voiced * env);
    }
    return finishEffect(b);
}

Buffer dinoStep() {
    Buffer b(samplesFor(0.35f));
    Rng rng(31);
    Osc body;
    Biquad thump, dirt;
    thump.lowpass(250.0f, 0.9f);
    dirt.bandpass(1200.0f, 1.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        // The body falls from 107 Hz towards 42 Hz, the quick drop that reads as a heavy impact.
        float f = 42.0f + 65.0f * decay(t, 0.03f);
        float x = body.sine(f) * attack(t, 0.002f) * decay(t, 0.11f);
        // One noise value feeds both filters, so the thump and the dirt belong to the same hit.
        float n = rng.bipolar();
        x += 1.6f * thump(n) * decay(t, 0.035f) + 0.25f * dirt(n) * decay(t, 0.015f);
        b[i] = std::tanh(1.6f * x);
    }
    return finishEffect(b);
}

Buffer villas() {
    const float length = 1.7f;
    Buffer b(samplesFor(length));
    Rng rng(41);
    Biquad crash, rumble;
    Osc boom;
    rumble.lowpass(120.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float n = rng.bipolar();
        // The lowpass closes from 5000 Hz towards 400 Hz, so the crash starts bright and grows
        // dull as it fades.
        float x = crash.lowpass(400.0f + 4600.0f * decay(t, 0.15f), 0.8f)(n) * attack(t, 0.003f) * decay(t, 0.28f);
        x += 2.5f * rumble(n) * attack(t, 0.02f) * decay(t, 0.6f);
        x += 0.9f * boom.sine(35.0f + 25.0f * decay(t, 0.15f)) * decay(t, 0.22f);
        b[i] = x;
    }
    // Falling bricks and plaster: many small impacts, thinning out.
    for (int k = 0; k < 55; ++k) {
        float u = rng.uniform();
        // Squaring u crowds the impacts towards the start: u = 0.5 lands at about 0.39 s, so half
        // of them are expected before that, and the last possible one is at 1.4 s.
        float at = 0.05f + 1.35f * u * u;
        // Later pieces are quieter. As at stays below 1.4 s of 1.7, the factor does not fall below
        // about 0.17.
        float amp = rng.range(0.15f, 0.6f) * (1.0f - at / length);
        addGrain(b, rng, at, rng.range(500.0f, 3500.0f), rng.range(3.0f, 8.0f), rng.range(0.008f, 0.035f), amp);
    }
    // The limiter runs over the finished sum, so the debris and the crash are squeezed together.
    for (float& v : b) v = std::tanh(1.3f * v);
    return finishEffect(b);
}

Buffer treeSound() {
    const float length = 1.2f;
    Buffer b(samplesFor(length));
    Rng rng(53);
    // The trunk cracking: a few sharp snaps with a woody ring.
    const float snaps[] = {0.004f, 0.036f, 0.079f, 0.164f};
    for (float at : snaps) {
        // The first snap has a fixed strength, so the sound opens firmly; the later ones vary.
        float amp = at < 0.01f ? 0.8f : rng.range(0.4f, 0.7f);
        addGrain(b, rng, at, rng.range(1800.0f, 2600.0f), 4.0f, 0.018f, amp);
        addGrain(b, rng, at, 6000.0f, 0.8f, 0.003f, amp);
        addPartial(b, at, rng.range(170.0f, 210.0f), 0.04f, 0.6f * amp);
    }
    // A short groan of bending wood.
    {
        Osc creak;
        Biquad band;
        band.bandpass(700.0f, 3.0f);
        OnePole jitter(25.0f);
        size_t s0 = samplesFor(0.05f), s1 = samplesFor(0.4f);
        for (size_t i = s0; i < s1; ++i) {
            float t = float(i - s0) / kRate;
            // The sine covers half a cycle in 0.35 s, exactly the span from s0 to s1, so the groan
            // starts and ends at zero. Changing either bound means changing 0.35 too.
            float env = std::sin(3.14159f * t / 0.35f) * (0.6f + 0.8f * std::fabs(jitter(rng.bipolar())));
            // The pitch slides from 95 Hz down to 81 Hz over the groan.
            b[i] += 0.35f * band(creak.saw(95.0f - 40.0f * t)) * env;
        }
    }
    // Leaves rustling as the crown shakes: bright noise in uneven bursts, with ticks.
    {
        Biquad hp, band;
        hp.highpass(2500.0f, 0.7f);
        band.bandpass(5200.0f, 1.2f);
        OnePole gust(18.0f);
        size_t s0 = samplesFor(0.12f);
        for (size_t i = s0; i < b.size(); ++i) {
            // Unlike in the groan above, t counts from the start of the clip, to match the times
            // in env, which is 0 up to 0.12 s.
            float t = float(i) / kRate;
            float env = smoothstep(0.12f, 0.3f, t) * (1.0f - smoothstep(0.5f, length, t));
            // Slow noise makes the gusts; the limits keep some rustle between them and stop a
            // strong one from sticking out.
            float flutter = std::clamp(0.3f + 2.5f * std::fabs(gust(rng.bipolar())), 0.0f, 1.2f);
            float n = rng.bipolar();
            b[i] += 0.45f * (0.6f * hp(n) + 0.8f * band(n)) * env * flutter;
        }
        for (int k = 0; k < 40; ++k)
            addGrain(b, rng, rng.range(0.15f, 1.0f), rng.range(3000.0f, 7000.0f), 2.0f, 0.004f, rng.range(0.1f, 0.3f));
    }
    // Squeeze the snaps so the rustle is heard beside them.
    normalise(b, 1.0f);
    // With the peak at 1, a sample of 1 becomes 0.99 and one of 0.1 becomes 0.24, so a 10 to 1
    // difference shrinks to about 4 to 1. The normalising before it fixes how hard this squeezes.
    for (float& v : b) v = std::tanh(2.5f * v);
    return finishEffect(b);
}

Buffer signBoard() {
    const float length = 1.4f;
    Buffer b(samplesFor(length));
    Rng rng(61);
    // Inharmonic partials of a struck metal plate, each doubled a hair apart so it shimmers.
    const float f0 = 310.0f;
    const float ratios[] = {1.0f, 1.52f, 2.31f, 2.98f, 4.17f, 5.43f, 6.79f};
    const float amps[] = {1.0f, 0.7f, 0.6f, 0.5f, 0.35f, 0.25f, 0.2f};
    const float taus[] = {0.5f, 0.38f, 0.28f, 0.2f, 0.14f, 0.1f, 0.07f};
    // The three arrays are read in step, so a new partial needs an entry in each and a higher
    // count here. Higher partials are weaker and die sooner.
    for (int p = 0; p < 7; ++p) {
        float f = f0 * ratios[p];
        // For the lowest partial the pair lies at about 309.1 and 310.9 Hz, which beats nearly
        // twice a second. Each takes half the amplitude, so together they do not exceed amps[p].
        addPartial(b, 0.0f, f * 0.997f, taus[p], amps[p] * 0.5f, rng.uniform());
        addPartial(b, 0.0f, f * 1.003f, taus[p], amps[p] * 0.5f, rng.uniform());
    }
    addGrain(b, rng, 0.0f, 3500.0f, 1.5f, 0.006f, 1.2f);
    addPartial(b, 0.0f, 120.0f, 0.05f, 0.8f);
    // The board wobbling on its post.
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        // The gain swings between 0.75 and 1 seven times a second. It eases in over 0.1 s, so the
        // strike itself keeps its full level.
        b[i] *= 1.0f - 0.25f * smoothstep(0.0f, 0.1f, t) * (0.5f + 0.5f * std::sin(kTwoPi * 7.0f * t));
    }
    for (float& v : b) v = std::tanh(1.2f * v);
    return finishEffect(b);
}

Buffer blast() {
    const float length = 1.6f;
    Buffer b(samplesFor(length));
    Rng rng(71);
    Biquad body, rumble;
    rumble.lowpass(90.0f, 0.7f);
    Osc boom;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float n = rng.bipolar();
        // Unfiltered noise for the first instant gives the bang its sharp edge.
        float x = n * decay(t, 0.015f);
        x += 1.2f * body.lowpass(200.0f + 5000.0f * decay(t, 0.12f), 0.7f)(n) * attack(t, 0.004f) * decay(t, 0.45f);
        x += 1.3f * boom.sine(28.0f + 70.0f * decay(t, 0.5f)) * attack(t, 0.003f) * decay(t, 0.35f);
        // t / 0.3 times the decay is 0 at the start and peaks at t = 0.3 s, so the rumble swells
        // up behind the bang instead of competing with it.
        x += 4.0f * rumble(n) * (t / 0.3f) * decay(t, 0.3f);
        b[i] = x;
    }
    // Burning crackle after the bang.
    for (int k = 0; k < 25; ++k) {
        // The time is drawn into a variable first because the loudness below depends on it.
        float at = rng.range(0.15f, 1.2f);
        addGrain(b, rng, at, rng.range(800.0f, 4000.0f), 2.0f, rng.range(0.003f, 0.012f),
                 rng.range(0.2f, 0.5f) * (1.0f - at / length));
    }
    for (float& v : b) v = std::tanh(1.8f * v);
    return finishEffect(b);
}

Buffer carCrash() {
    const float length = 1.3f;
    Buffer b(samplesFor(length));
    Rng rng(83);
    {
        Biquad impact;
        impact.lowpass(1500.0f, 0.8f);
        Osc thud;
        for (size_t i = 0; i < b.size(); ++i) {
            float t = float(i) / kRate;
            b[i] += 1.2f * impact(rng.bipolar()) * decay(t, 0.08f) +
                    0.9f * thud.sine(50.0f + 40.0f * decay(t, 0.05f)) * decay(t, 0.1f);
        }
    }
    // Sheet metal crumpling.
    for (int k = 0; k < 28; ++k)
        addGrain(b, rng, rng.range(0.0f, 0.35f), rng.range(400.0f, 1500.0f), rng.range(2.0f, 5.0f),
                 rng.range(0.01f, 0.03f), rng.range(0.3f, 0.7f));
    const float panel[] = {520.0f, 830.0f, 1370.0f};
    // Three quiet tones at fixed pitches, all starting at the impact, add a metallic ring beneath
    // the random grains.
    for (float f : panel) addPartial(b, 0.0f, f, 0.2f, 0.15f);
    // The windscreen: a shatter burst, then shards landing.
    {
        Biquad hp;
        hp.highpass(4000.0f, 0.7f);
        size_t s0 = samplesFor(0.04f);
        for (size_t i = s0; i < b.size(); ++i) {
            // Time is counted from s0, so the shatter starts at full strength 0.04 s after the
            // impact.
            float t = float(i - s0) / kRate;
            b[i] += 0.6f * hp(rng.bipolar()) * decay(t, 0.06f);
        }
    }
    for (int k = 0; k < 70; ++k) {
        // The exponent above 1 gathers the shards near the start: a draw of 0.5 lands at about
        // 0.35 s.
        float at = 0.04f + 1.0f * std::pow(rng.uniform(), 1.7f);
        // The latest shard, near 1.04 s, still keeps about 0.44 of its drawn loudness.
        float amp = rng.range(0.08f, 0.3f) * (1.0f - 0.7f * at / length);
        addPartial(b, at, rng.range(2500.0f, 7500.0f), rng.range(0.01f, 0.06f), amp, rng.uniform());
    }
    for (float& v : b) v = std::tanh(1.4f * v);
    return finishEffect(b);
}

Buffer wall() {
    Buffer b(samplesFor(0.7f));
    Rng rng(97);
    Biquad low, brick;
    low.lowpass(600.0f, 0.8f);
    brick.bandpass(350.0f, 1.2f);
    Osc thud;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float n = rng.bipolar();
        // Written with = and not +=, so this has to come before the grains are added.
        b[i] = thud.sine(55.0f + 40.0f * decay(t, 0.04f)) * attack(t, 0.002f) * decay(t, 0.09f) +
               1.0f * low(n) * decay(t, 0.06f) + 1.2f * brick(n) * decay(t, 0.12f);
    }
    for (int k = 0; k < 12; ++k) {
        float at = rng.range(0.03f, 0.5f);
        addGrain(b, rng, at, rng.range(1000.0f, 3000.0f), 4.0f, rng.range(0.008f, 0.02f),
                 rng.range(0.1f, 0.3f) * (1.0f - at));
    }
    for (float& v : b) v = std::tanh(1.5f * v);
    return finishEffect(b);
}

Buffer humanGuy() {
    // "Hey!": breathy onset, then a voiced vowel gliding from "e" towards "i", pitched up in alarm.
    const float length = 0.45f;
    Buffer b(samplesFor(length));
    Rng rng(101);
    Osc glottis;
    OnePole tilt(1400.0f), aspirationTone(4000.0f);
    Biquad f1, f2, f3;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kRate;
        float glide = smoothstep(0.12f, 0.38f, t);
        // The pitch jumps from 205 to 290 Hz by 0.13 s, then falls to 230 Hz at the end.
        float f0 = 205.0f + 85.0f * smoothstep(0.05f, 0.13f, t) - 60.0f * smoothstep(0.15f, length, t);
        f0 *= 1.0f + 0.01f * std::sin(kTwoPi * 6.0f * t);
        // The voice comes in from 0.05 s, just as the breath starts to fade, so the "h" blends
        // into the vowel. It is silent again by 0.43 s, before the clip ends.
        float voicing = smoothstep(0.05f, 0.09f, t) * (1.0f - smoothstep(0.3f, 0.43f, t));
        float aspiration = smoothstep(0.0f, 0.03f, t) * (1.0f - smoothstep(0.05f, 0.1f, t)) + 0.08f * voicing;
        float x = tilt(glottis.saw(f0)) * voicing * 2.5f + aspirationTone(rng.bipolar()) * aspiration * 0.8f;
        // As glide goes from 0 to 1 the first formant falls from 530 to 400 Hz and the second
        // rises from 1850 to 2150 Hz; that opposite movement is what turns "e" towards "i".
        float y = 1.0f * f1.bandpass(530.0f - 130.0f * glide, 6.0f)(x) +
                  0.7f * f2.bandpass(1850.0f + 300.0f * glide, 14.0f)(x) +
                  0.35f * f3.bandpass(2550.0f + 150.0f * glide, 14.0f)(x);
        b[i] = y;
    }
    return finishEffect(b, 0.85f);
}

// A bright brass-like note: a saw whose filter opens with the swell.
void addBrass(Buffer& b, float at, float dur, int midi, float amp, bool vibrato) {
    size_t start = samplesFor(at);
    // The extra 0.25 s leaves room for the release, which by then has decayed to under 2 percent.
    size_t length = samplesFor(dur + 0.25f);
    float f = midiToHz(midi);
    // The second oscillator starts at 0.37 of a cycle, so its edges do not coincide with the saw's
    // at the onset.
    Osc a, c(0.37f), bell;
    Biquad tone;
    for (size_t i = 0; i < length && start + i < b.size(); ++i) {
        float t = float(i) / kRate;
        // The release starts from 1 at t = dur, so there is no step when the note is let go.
        float held = t < dur ? 1.0f : decay(t - dur, 0.06f);
        float env = attack(t, 0.01f) * (0.75f + 0.25f * decay(t, 0.08f)) * held;
        float fm = vibrato ? f * (1.0f + 0.006f * smoothstep(0.15f, 0.4f, t) * std::sin(kTwoPi * 5.5f * t)) : f;
        float x = a.saw(fm) + 0.6f * c.pulse(fm * 0.5f, 0.5f);
        // The cutoff follows env between 2 and just under 6 times the pitch, and env also scales
        // the output, so the note gets brighter as it gets louder.
        x = tone.lowpass(f * (2.0f + 4.0f * env), 0.9f)(x);
        x += 0.35f * bell.triangle(fm * 2.0f) * decay(t, 0.15f);
        b[start + i] += amp * env * x;
    }
}

Buffer congrats() {
    Buffer b(samplesFor(1.7f));
    const int notes[] = {72, 76, 79, 84};  // C E G C, rising
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        // Notes start 0.13 s apart. The last starts at 0.39 s and lasts 1.25 s with its release,
        // ending at 1.64 s, inside the 1.7 s buffer.
        addBrass(b, 0.13f * float(k), last ? 1.0f : 0.12f, notes[k], 1.0f, last);
    }
    // The chord settles under the final note.
    addBrass(b, 0.39f, 1.0f, 67, 0.35f, false);
    addBrass(b, 0.39f, 1.0f, 76, 0.3f, false);
    return finishEffect(b);
}

// ---------------------------------------------------------------------------------------------
// 4. Music

// A tune renders into a buffer of exactly one loop; anything ringing past the end wraps round
// to the start, so the loop point cannot be heard.
class Loop {
public:
    // The beat is rounded to whole samples first and the buffer is built from it, so the loop is
    // exactly 4 * bars beats long, whatever the tempo.
    Loop(float bpm, int bars) : beat_(size_t(std::lround(kRate * 60.0f / bpm))), mix_(beat_ * 4 * size_t(bars)) {}
    size_t beatSamples() const { return beat_; }
    // Whole-number division drops any remainder. A tempo whose beat is a multiple of four samples
    // keeps eighths and sixteenths exactly in line with the beats.
    size_t eighth() const { return beat_ / 2; }
    size_t sixteenth() const { return beat_ / 4; }
    Buffer& mix() { return mix_; }

    // Calls voice(t, i) for every sample of a note of `duration` samples plus `tail` seconds.
    void add(Buffer& into, size_t start, size_t duration, float tail, const std::function<float(float, float)>& voice) {
        size_t length = duration + samplesFor(tail);
        // The second value handed to voice is the note's length in seconds without its tail, from
        // which the voice can time its release.
        float gate = float(duration) / kRate;
        // Samples are requested once each and in order, which voices rely on since their
        // oscillators and filters keep state. The modulo carries a tail past the end round to the
        // start.
        for (size_t i = 0; i < length; ++i) into[(start + i) % into.size()] += voice(float(i) / kRate, gate);
    }
    Buffer layer() const { return Buffer(mix_.size(), 0.0f); }
    // Echo taps that also wrap, so the delay stays seamless.
    static void echo(Buffer& b, size_t delay, float feedback, int taps) {
        // The taps read from this untouched copy; reading from b would echo the echoes already
        // added.
        Buffer dry = b;
        float g = 1;
        for (int k = 1; k <= taps; ++k) {
            g *= feedback;
            // Indices are unsigned, so four loop lengths are added before subtracting to stay
            // above zero. The longest tap, delay * taps, must therefore not exceed four loops.
            for (size_t i = 0; i < b.size(); ++i) b[i] += g * dry[(i + b.size() * 4 - delay * size_t(k)) % b.size()];
        }
    }
    void mixIn(const Buffer& layer, float gain) {
        // Expects a layer as long as the mix, which is what layer() returns.
        for (size_t i = 0; i < mix_.size(); ++i) mix_[i] += gain * layer[i];
    }

private:
    // Must stay declared before mix_, since members are initialised in this order and the size of
    // mix_ is computed from beat_.
    size_t beat_;
    Buffer mix_;
};

struct Note {
    int midi;  // 0 is a rest
    int eighths;
};

float noteEnvelope(float t, float gate, float release) {
    float on = attack(t, 0.004f) * (0.7f + 0.3f * decay(t, 0.09f));
    // The release multiplies the held level and starts at 1, so the envelope is continuous at the
    // gate.
    return t < gate ? on : on * decay(t - gate, release);
}

void addLead(Loop& loop, Buffer& into, const std::vector<Note>& melody, float duty, float gateFraction,
             float brightness) {
    size_t at = 0;
    for (const Note& n : melody) {
        size_t dur = loop.eighth() * size_t(n.eighths);
        if (n.midi > 0) {
            float f = midiToHz(n.midi);
            // The voice is stored in a std::function, which must be copyable, and a plain lambda
            // cannot change what it captures by value. Shared pointers solve both, and a fresh
            // pair per note starts it from a known state.
            auto osc = std::make_shared<Osc>();
            auto tone = std::make_shared<OnePole>(brightness);
            // Sounding for less than the full slot separates repeated notes; the slot itself keeps
            // its length.
            size_t gate = size_t(float(dur) * gateFraction);
            loop.add(into, at, gate, 0.12f, [=](float t, float g) {
                float vib = 1.0f + 0.004f * smoothstep(0.12f, 0.3f, t) * std::sin(kTwoPi * 5.5f * t);
                return (*tone)(osc->pulse(f * vib, duty)) * noteEnvelope(t, g, 0.04f);
            });
        }
        // Rests move the position too, so the melody keeps its timing.
        at += dur;
    }
}

void addBass(Loop& loop, Buffer& into, const std::vector<int>& notes, size_t step) {
    for (size_t k = 0; k < notes.size(); ++k) {
        // The position comes from the index k, so a skipped entry leaves a gap of one step.
        if (notes[k] <= 0) continue;
        float f = midiToHz(notes[k]);
        auto osc = std::make_shared<Osc>();
        auto sub = std::make_shared<Osc>();
        loop.add(into, k * step, size_t(float(step) * 0.85f), 0.05f, [=](float t, float g) {
            return (osc->triangle(f) + 0.5f * sub->sine(f * 0.5f)) * noteEnvelope(t, g, 0.03f);
        });
    }
}

// Broken chords in sixteenths: chord tones up and back down.
void addArpeggio(Loop& loop, Buffer& into, const std::vector<std::vector<int>>& chords, float duty) {
    // Sixteen steps make one bar and index up to 3, so each chord must have at least four notes,
    // lowest first for a rising figure.
    const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 1};
    for (size_t bar = 0; bar < chords.size(); ++bar)
        for (size_t s = 0; s < 16; ++s) {
            float f = midiToHz(chords[bar][size_t(pattern[s])]);
            auto osc = std::make_shared<Osc>();
            // The voice ignores its gate and fades on its own; the duration and tail given here
            // just set how long it runs.
            loop.add(into, (bar * 16 + s) * loop.sixteenth(), loop.sixteenth() / 2, 0.06f,
                     [=](float t, float g) { return osc->pulse(f, duty) * attack(t, 0.002f) * decay(t, 0.07f); });
        }
}

enum class Drum { Kick, Snare, Hat };

void addDrum(Loop& loop, Buffer& into, Rng& rng, size_t at, Drum kind, float amp) {
    // Each hit gets its own noise, seeded from the shared generator. A kick takes a seed too
    // although it has no noise, so adding or moving hits changes the noise of those after them.
    auto noise = std::make_shared<Rng>(rng.next());
    switch (kind) {
        case Drum::Kick: {
            auto osc = std::make_shared<Osc>();
            // A duration of 0 makes the tail the whole length; drums have no held part.
            loop.add(into, at, 0, 0.25f, [=](float t, float) {
                return amp * osc->sine(45.0f + 80.0f * decay(t, 0.025f)) * attack(t, 0.001f) * decay(t, 0.12f);
            });
            break;
        }
        case Drum::Snare: {
            auto osc = std::make_shared<Osc>();
            auto hp = std::make_shared<Biquad>();
            hp->highpass(1800.0f, 0.7f);
            loop.add(into, at, 0, 0.2f, [=](float t, float) {
                return amp * ((*hp)(noise->bipolar()) * decay(t, 0.07f) + 0.5f * osc->sine(190.0f) * decay(t, 0.04f));
            });
            break;
        }
        case Drum::Hat: {
            auto hp = std::make_shared<Biquad>();
            hp->highpass(7000.0f, 0.7f);
            loop.add(into, at, 0, 0.05f,
                     [=](float t, float) { return amp * (*hp)(noise->bipolar()) * decay(t, 0.012f); });
            break;
        }
    }
}

std::vector<int> bassLine(const std::vector<int>& roots, const std::vector<int>& pattern) {
    std::vector<int> out;
    for (int r : roots)
        for (int offset : pattern) out.push_back(r + offset);
    return out;
}

// Normalising to 1 first fixes how hard the tanh works regardless of the layer gains; the second
// pass sets the final peak. There is no edge fade as in finishEffect, because it would be heard as
// a dip at each repeat.
Buffer finishLoop(Buffer b) {
    normalise(b, 1.0f);
    for (float& v : b) v = std::tanh(1.2f * v);  // a soft ceiling on the loudest hits
    normalise(b, 0.8f);
    return b;
}

Buffer menuMusic() {
    // Relaxed and bright, in C major: C G Am F | C G F G, 8 bars at 126 BPM (about 15 s).
    Loop loop(126.0f, 8);
    Rng rng(211);
    // The lengths add up to 64 eighths, exactly 8 bars. An edit must keep that sum, or the end of
    // the melody overlaps its start or leaves a hole.
    const std::vector<Note> melody = {
        {76, 2}, {79, 2}, {84, 3}, {83, 1}, {79, 2}, {74, 2}, {71, 2}, {74, 2}, {72, 2}, {76, 2}, {81, 3},
        {79, 1}, {77, 2}, {76, 2}, {74, 2}, {72, 2}, {76, 2}, {79, 2}, {84, 2}, {86, 2}, {83, 3}, {79, 1},
        {74, 2}, {79, 2}, {81, 2}, {77, 2}, {76, 2}, {74, 2}, {74, 2}, {71, 2}, {67, 2}, {71, 1}, {74, 1},
    };
    // One chord per bar, with roots that match the bass line below.
    const std::vector<std::vector<int>> chords = {
        {60, 64, 67, 72}, {55, 59, 62, 67}, {57, 60, 64, 69}, {53, 57, 60, 65},
        {60, 64, 67, 72}, {55, 59, 62, 67}, {53, 57, 60, 65}, {55, 59, 62, 67},
    };
    Buffer lead = loop.layer();
    addLead(loop, lead, melody, 0.25f, 0.9f, 2800.0f);
    // The echo is three eighths long and is applied to the lead's own layer before mixing, so the
    // other instruments stay dry.
    Loop::echo(lead, loop.eighth() * 3, 0.3f, 4);
    loop.mixIn(lead, 0.3f);

    Buffer arp = loop.layer();
    addArpeggio(loop, arp, chords, 0.125f);
    loop.mixIn(arp, 0.07f);

    Buffer bass = loop.layer();
    // Eight roots times four offsets give 32 notes, one for each beat of the loop.
    addBass(loop, bass, bassLine({48, 43, 45, 41, 48, 43, 41, 43}, {0, 7, 12, 7}), loop.beatSamples());
    loop.mixIn(bass, 0.35f);

    Buffer drums = loop.layer();
    for (size_t beat = 0; beat < 32; ++beat) {
        size_t at = beat * loop.beatSamples();
        addDrum(loop, drums, rng, at, beat % 2 == 0 ? Drum::Kick : Drum::Snare, beat % 2 == 0 ? 0.8f : 0.3f);
        addDrum(loop, drums, rng, at + loop.eighth(), Drum::Hat, 0.35f);
    }
    loop.mixIn(drums, 0.5f);
    return finishLoop(loop.mix());
}

Buffer levelMusic() {
    // Driving, in A minor: Am Am F G | Am F G E, 8 bars at 150 BPM (12.8 s).
    Loop loop(150.0f, 8);
    Rng rng(307);
    // Again 64 eighths in total, 16 for each line of the list.
    const std::vector<Note> melody = {
        {69, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {74, 2}, {76, 2}, {79, 1}, {77, 1}, {76, 2}, {72, 2},
        {72, 1}, {77, 1}, {81, 2}, {79, 1}, {77, 1}, {76, 2}, {74, 2}, {71, 1}, {74, 1}, {79, 2}, {74, 2},
        {69, 1}, {72, 1}, {76, 2}, {81, 2}, {79, 1}, {76, 1}, {77, 2}, {81, 1}, {77, 1}, {72, 2}, {77, 2},
        {79, 2}, {74, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}, {80, 2}, {76, 2}, {71, 2}, {68, 2},
    };
    const std::vector<std::vector<int>> chords = {
        {57, 60, 64, 69}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67},
        {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}, {52, 56, 59, 64},
    };
    Buffer lead = loop.layer();
    addLead(loop, lead, melody, 0.5f, 0.8f, 4000.0f);
    Loop::echo(lead, loop.eighth() * 3, 0.2f, 2);
    loop.mixIn(lead, 0.28f);

    Buffer arp = loop.layer();
    addArpeggio(loop, arp, chords, 0.25f);
    loop.mixIn(arp, 0.06f);

    Buffer bass = loop.layer();
    // Here the pattern has eight offsets and the step is an eighth, so the 64 notes fill the loop,
    // jumping between the root and its octave.
    addBass(loop, bass, bassLine({45, 45, 41, 43, 45, 41, 43, 40}, {0, 12, 0, 12, 0, 12, 0, 12}), loop.eighth());
    loop.mixIn(bass, 0.25f);

    Buffer drums = loop.layer();
    for (size_t e = 0; e < 64; ++e) {
        size_t at = e * loop.eighth();
        size_t inBar = e % 8;
        // Kicks fall on beats 1 and 3 and on the eighth after beat 3, snares on beats 2 and 4.
        if (inBar == 0 || inBar == 4 || inBar == 5) addDrum(loop, drums, rng, at, Drum::Kick, 0.9f);
        if (inBar == 2 || inBar == 6) addDrum(loop, drums, rng, at, Drum::Snare, 0.45f);
        addDrum(loop, drums, rng, at, Drum::Hat, inBar % 2 ? 0.45f : 0.25f);
    }
    // A snare roll into the loop point.
    for (size_t s = 0; s < 4; ++s)
        addDrum(loop, drums, rng, 63 * loop.eighth() - loop.eighth() + s * loop.sixteenth(), Drum::Snare,
                0.25f + 0.08f * float(s));
    // The roll has filled the last two eighths with four sixteenths rising from 0.25 to 0.49, and
    // its tails have wrapped into the first beat.
    loop.mixIn(drums, 0.5f);
    return finishLoop(loop.mix());
}

// ---------------------------------------------------------------------------------------------
// 5. The sound table

struct Entry {
    SoundInfo info;
    // A function pointer, so building the table renders nothing; the work is done when synthesize
    // calls it.
    Buffer (*make)();
};

// Built on the first call and kept. The names are the lookup keys and their order is the order
// sounds() reports; the flag is true for the two looping tunes.
const std::vector<Entry>& table() {
    static const std::vector<Entry> t = {
        {{"Button", false}, button},        {{"DinoShout", false}, dinoShout}, {{"DinoStep", false}, dinoStep},
        {{"Villas", false}, villas},        {{"TreeSound", false}, treeSound}, {{"SignBoard", false}, signBoard},
        {{"Blast", false}, blast},          {{"CarCrash", false}, carCrash},   {{"Wall", false}, wall},
        {{"HumanGuy", false}, humanGuy},    {{"Congrats", false}, congrats},   {{"MenuMusic", true}, menuMusic},
        {{"LevelMusic", true}, levelMusic},
    };
    return t;
}

}  // namespace

// The list is filled once from the table and lives until the program ends, so references to it and
// pointers from findSound stay valid.
const std::vector<SoundInfo>& sounds() {
    static const std::vector<SoundInfo> list = [] {
        std::vector<SoundInfo> v;
        for (const Entry& e : table()) v.push_back(e.info);
        return v;
    }();
    return list;
}

// Names must match exactly, including case; an unknown name gives a null pointer.
const SoundInfo* findSound(std::string_view name) {
    for (const SoundInfo& s : sounds())
        if (name == s.name) return &s;
    return nullptr;
}

// Renders the sound afresh on each call, so a caller that needs it repeatedly should keep the
// clip. An unknown name is not an error: the clip comes back with its name and sample rate but
// without samples filled in.
eng::SoundClip synthesize(std::string_view name) {
    for (const Entry& e : table())
        if (name == e.info.name) return toClip(name, e.make());
    eng::SoundClip empty;
    empty.name = std::string(name);
    empty.sampleRate = kSampleRate;
    return empty;
}

}  // namespace sfx
