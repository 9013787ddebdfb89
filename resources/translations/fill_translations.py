#!/usr/bin/python3
"""Fills the unfinished entries of zuvolive_<lang>.ts from the tables in
translations_table.py, and checks every translation against its source: the
same %n placeholders, line breaks, accelerators, outer spaces, trailing colon,
markup and file-dialog patterns.

After adding texts: build the update_translations target (lupdate), then
    /usr/bin/python3 resources/translations/fill_translations.py resources/translations
and build update_translations once more, which puts the files back into
lupdate's own layout. A text missing from the tables is listed as MISSING and
left unfinished. With --check nothing is written: unfinished entries are listed
and finished ones checked. The exit status is 1 when a check fails.
"""
import os, re, sys, xml.etree.ElementTree as ET
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import translations_table as tr_table

LANGS = ["de", "es", "fr", "it", "nl", "pt"]


def lookup(lang, ctx, src, existing):
    i = LANGS.index(lang)
    if (ctx, src) in tr_table.CTX:
        return tr_table.CTX[(ctx, src)][i], "ctx"
    if src in tr_table.TABLE:
        return tr_table.TABLE[src][i], "table"
    if src in tr_table.KEEP:
        return src, "keep"
    if src in existing:
        return existing[src], "existing"
    return None, None


def problems(src, tr):
    out = []
    if sorted(re.findall(r"%\d", src)) != sorted(re.findall(r"%\d", tr)):
        out.append("placeholders")
    if src.count("\n") != tr.count("\n"):
        out.append("line breaks")
    if src.startswith("\n") != tr.startswith("\n") or src.endswith("\n") != tr.endswith("\n"):
        out.append("outer line break")
    if len(src) - len(src.rstrip(" ")) != len(tr) - len(tr.rstrip(" ")):
        out.append("trailing spaces")
    if len(src) - len(src.lstrip(" ")) != len(tr) - len(tr.lstrip(" ")):
        out.append("leading spaces")
    if src.rstrip(" \n").endswith(":") != tr.rstrip(" \n").endswith(":"):
        out.append("trailing colon")
    if len(re.findall(r"&(?!&|amp;|lt;|gt;|quot;)", src)) != len(re.findall(r"&(?!&|amp;|lt;|gt;|quot;)", tr)):
        out.append("accelerator")
    if ("<html>" in src) != ("<html>" in tr) or src.count("<") != tr.count("<"):
        out.append("markup")
    if re.search(r"\(\*\.", src):  # file dialog filters: patterns and separators unchanged
        if re.findall(r"\([^)]*\)", src) != re.findall(r"\([^)]*\)", tr) or src.count(";") != tr.count(";"):
            out.append("filter")
    return out


def main():
    ts_dir = sys.argv[1]
    check_only = "--check" in sys.argv
    bad = 0
    for lang in LANGS:
        path = os.path.join(ts_dir, "zuvolive_%s.ts" % lang)
        tree = ET.parse(path)
        root = tree.getroot()
        existing = {}
        for m in root.iter("message"):
            t = m.find("translation")
            if t.get("type") is None and t.text:
                existing.setdefault(m.find("source").text, t.text)
        filled = missing = 0
        for ctx in root.findall("context"):
            cname = ctx.find("name").text
            for m in ctx.findall("message"):
                src = m.find("source").text or ""
                t = m.find("translation")
                done = t.get("type") is None and bool(t.text)
                if done:
                    for p in problems(src, t.text):
                        print("%s: %s %r: %s in %r" % (lang, cname, src, p, t.text))
                        bad += 1
                    continue
                if check_only:
                    print("%s: unfinished %s %r" % (lang, cname, src))
                    missing += 1
                    continue
                text, how = lookup(lang, cname, src, existing)
                if text is None:
                    print("%s: MISSING %s %r" % (lang, cname, src))
                    missing += 1
                    continue
                if how == "existing":
                    print("%s: from existing %s %r -> %r" % (lang, cname, src, text))
                for p in problems(src, text):
                    print("%s: %s %r: %s in %r" % (lang, cname, src, p, text))
                    bad += 1
                t.text = text
                if "type" in t.attrib:
                    del t.attrib["type"]
                filled += 1
        if not check_only:
            body = ET.tostring(root, encoding="unicode")
            with open(path, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n")
        print("%s: filled %d, missing %d" % (lang, filled, missing))
    sys.exit(1 if bad else 0)


main()
