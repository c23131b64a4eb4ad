#!/usr/bin/env python3
"""Writes the game's translations where the game reads them and binds the scenes to them:

- assets/text/MultiLanguageData.txt: the table of tools/l10n/strings.py, tab-separated, a
  column per language;
- assets/pictures/l10n.json: for every generated picture that carries a word, one picture per
  language (NAME_fr, NAME_es, ...) with the word translated;
- the scenes: an observer next to every text and picture that has a translation
  (TextObserver or UITextObserver with its key; SpriteeObserver or ImageObserver with the
  pictures in column order). Scene files are edited in place by inserting the observer after
  the element's component, so their layout stays as it is; running this again adds nothing.

Run it after changing strings.py, a picture's word or a scene's text (and after
tools/demo-pages/generate.py, which writes its scenes anew); then build and run
build/tools/level-gen/level-pictures for the drawn pictures."""
import glob
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from strings import LANGUAGES, STRINGS  # noqa: E402

SUFFIX = {"French": "_fr", "Spanish": "_es", "German": "_de", "Portuguese": "_pt"}
PICTURE_SETS = ["frontend.json", "results.json", "level_hud.json", "demo.json"]
# Pictures that tools/level-gen draws with words (one PNG per language, NAME_fr.png ...).
DRAWN_PICTURES = {"level_mission_panel": "MISSION", "level_help_panel": "HOW_TO_PLAY",
                  "level_congrats_board": "LEVEL_COMPLETE", "level_pause_board": "PAUSED",
                  "level_attack_button": "BITE"}
# Pictures that code switches (the sound button) and so picks in the language itself; an
# observer would put the wrong one back.
SWITCHED_BY_CODE = {"frontend_btn_sound_on", "frontend_btn_sound_off"}
OBSERVERS = ("TextObserver", "UITextObserver", "UITextObserver3D", "ImageObserver", "SpriteeObserver")


def write_table():
    lines = ["KEY\t" + "\t".join(LANGUAGES)]
    for row in STRINGS:
        assert all("\t" not in c and "\n" not in c for c in row), row[0]
        lines.append("\t".join(row))
    with open(os.path.join(ROOT, "assets", "text", "MultiLanguageData.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# Keys that no scene text stands for: code reads them.
CODE_KEYS = {"PICTURE_SUFFIX", "LANGUAGE_NAME"}


def english_keys():
    return {row[1].replace("\\n", "\n"): row[0] for row in STRINGS if row[0] not in CODE_KEYS and row[1]}


def translations(key):
    for row in STRINGS:
        if row[0] == key:
            return dict(zip(LANGUAGES, row[1:]))
    raise KeyError(key)


def write_pictures(keys):
    """Per-language copies of the pictures whose word has a key; returns picture -> key."""
    localised, out = {}, {}
    for name in PICTURE_SETS:
        with open(os.path.join(ROOT, "assets", "pictures", name), encoding="utf-8") as f:
            pictures = json.load(f)
        for pic, desc in pictures.items():
            if pic in DRAWN_PICTURES and desc.get("kind") == "image":
                # level-pictures drew one file per language: point each language's picture at it.
                for suffix in SUFFIX.values():
                    copy = dict(desc)
                    copy["file"] = desc["file"].replace(".png", suffix + ".png")
                    out[pic + suffix] = copy
                continue
            field = "label" if "label" in desc else "text" if "text" in desc else None
            if not field:
                continue
            word = desc[field]
            key = keys.get(word.strip())
            if not key:
                continue
            localised[pic] = key
            pad = word[: len(word) - len(word.lstrip())]  # room kept for a badge icon
            for lang, suffix in SUFFIX.items():
                copy = dict(desc)
                copy[field] = pad + translations(key)[lang]
                out[pic + suffix] = copy
    with open(os.path.join(ROOT, "assets", "pictures", "l10n.json"), "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(f'  {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}'
                                    for k, v in out.items()) + "\n}\n")
    localised.update(DRAWN_PICTURES)
    return localised


def object_spans(text):
    """(start, end) of every JSON object in the text, end exclusive."""
    spans, stack, i, in_string = [], [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == "{":
            stack.append(i)
        elif c == "}":
            spans.append((stack.pop(), i + 1))
        i += 1
    return spans


def bind_scene(path, keys, pictures):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    inserts = []
    for start, end in object_spans(text):
        try:
            comp = json.loads(text[start:end])
        except ValueError:
            continue
        kind = comp.get("type")
        observer = None
        if kind in ("GUIText", "UIText") and comp.get("text") in keys:
            observer = {"type": "TextObserver" if kind == "GUIText" else "UITextObserver",
                        "key": keys[comp["text"]]}
        elif kind in ("GUITexture", "UIImage"):
            pic = comp.get("texture" if kind == "GUITexture" else "picture")
            if pic in pictures and pic not in SWITCHED_BY_CODE:
                observer = {"type": "SpriteeObserver" if kind == "GUITexture" else "ImageObserver",
                            "key": pictures[pic],
                            "sourceSprites": [pic] + [pic + SUFFIX[l] for l in LANGUAGES[1:]]}
        if not observer:
            continue
        rest = text[end:end + 200].lstrip(", \n")
        if rest.startswith("{") and any(f'"{o}"' in rest.split("}")[0] for o in OBSERVERS):
            continue  # bound already
        inserts.append((end, ", " + json.dumps(observer, ensure_ascii=False)))
    for at, s in sorted(inserts, reverse=True):
        text = text[:at] + s + text[at:]
    if inserts:
        json.loads(text)  # still a valid scene
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return len(inserts)


def main():
    write_table()
    keys = english_keys()
    pictures = write_pictures(keys)
    total = 0
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "scenes", "*.json")) +
                       glob.glob(os.path.join(ROOT, "assets", "prefabs", "*.json"))):
        n = bind_scene(path, keys, pictures)
        if n:
            print(f"{os.path.relpath(path, ROOT)}: {n} observers")
        total += n
    print(f"{len(STRINGS)} keys, {len(pictures)} pictures in {len(SUFFIX) + 1} languages, {total} observers added")


if __name__ == "__main__":
    main()
