#!/usr/bin/python3
"""Builds the Turkish user guide: the pages of docs/kilavuz (Markdown, one
task a page, in the order of their file names) become one HTML document,
index.html, with a table of contents; the screenshots the pages show are
copied beside it into resimler/. Python-Markdown (Debian python3-markdown)
does the conversion.

    kilavuz.py PAGES_DIR OUT_DIR
"""

import html
import os
import re
import shutil
import sys

import markdown

IMAGE = re.compile(r"!\[[^\]]*\]\(([^)\s]+)\)")


def page_files(pages):
    return sorted(
        f for f in os.listdir(pages) if f.endswith(".md") and f[:2].isdigit())


def anchor_of(name):
    # "04-yeni-ogrenci.md" -> "yeni-ogrenci"
    return re.sub(r"^\d+-", "", name[:-3])


def title_of(text):
    for line in text.splitlines():
        if line.startswith("# "):
            return line[2:].strip()
    return ""


def main():
    pages, out = sys.argv[1], sys.argv[2]
    images = os.path.join(out, "resimler")
    os.makedirs(images, exist_ok=True)
    sections, contents = [], []
    for name in page_files(pages):
        with open(os.path.join(pages, name), encoding="utf-8") as f:
            text = f.read()
        anchor = anchor_of(name)

        def copy_image(match):
            source = os.path.normpath(os.path.join(pages, match.group(1)))
            target = os.path.basename(source)
            shutil.copyfile(source, os.path.join(images, target))
            return match.group(0).replace(match.group(1), "resimler/" + target)

        text = IMAGE.sub(copy_image, text)
        # A link to another page of the guide ("05-ogrenci-arama.md") goes to
        # its section of the one document.
        text = re.sub(r"\(\d+-([a-z0-9-]+)\.md(#[^)]*)?\)",
                      lambda m: "(#" + (m.group(2)[1:] if m.group(2) else m.group(1)) + ")",
                      text)
        body = markdown.markdown(
            text, extensions=["tables", "fenced_code", "attr_list", "toc"],
            extension_configs={"toc": {"slugify": lambda value, sep: anchor + sep
                                       + re.sub(r"[^a-z0-9]+", sep, value.lower()).strip(sep)}})
        title = title_of(text)
        contents.append('<li><a href="#%s">%s</a></li>' % (anchor, html.escape(title)))
        sections.append('<section id="%s">\n%s\n<p class="yukari"><a href="#icindekiler">'
                        'İçindekilere dön</a></p>\n</section>' % (anchor, body))
    with open(os.path.join(pages, "kilavuz.css"), encoding="utf-8") as f:
        style = f.read()
    document = """<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Velmora Kullanım Kılavuzu</title>
<style>
%s
</style>
</head>
<body>
<header><h1>Velmora Kullanım Kılavuzu</h1>
<p>Sınıf öğretmenleri ve rehber öğretmenler için öğrenci bilgi programı</p></header>
<nav id="icindekiler"><h2>İçindekiler</h2><ol>
%s
</ol></nav>
%s
</body>
</html>
""" % (style, "\n".join(contents), "\n".join(sections))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(document)


if __name__ == "__main__":
    main()
