#!/usr/bin/env python3
"""Renders the user's guide from its Markdown into one HTML page that needs
nothing beside it: every picture it names is read from the Markdown's folder
and embedded as a data: URI. The same Markdown gives the same bytes. A picture
that is missing, or that is no PNG, stops it with an error.

Usage: render-guide.py GUIDE.md PAGE.html

It needs Debian's python3-markdown.
"""

import base64
import html
import pathlib
import sys

import markdown
from markdown.treeprocessors import Treeprocessor

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

STYLE = """\
body { font-family: "Segoe UI", Arial, sans-serif; line-height: 1.45;
       max-width: 52em; margin: 2em auto; padding: 0 1em; color: #1b1b1b; }
h1, h2, h3 { line-height: 1.2; }
h2 { border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 1.8em; }
code { font-family: Consolas, "Courier New", monospace; background: #f2f2f2;
       padding: 0 0.2em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left;
         vertical-align: top; }
th { background: #eee; }
img { max-width: 100%; height: auto; border: 1px solid #ddd; }
"""


class EmbedPictures(Treeprocessor):
    """Replaces each picture's file name with its bytes."""

    def __init__(self, md, folder):
        super().__init__(md)
        self.folder = folder

    def run(self, root):
        for image in root.iter("img"):
            name = image.get("src", "")
            path = self.folder / name
            if "/" in name or "\\" in name or not path.is_file():
                raise SystemExit(f"render-guide.py: no picture {name} beside the guide")
            data = path.read_bytes()
            if not data.startswith(PNG_SIGNATURE):
                raise SystemExit(f"render-guide.py: {name} is not a PNG file")
            image.set("src", "data:image/png;base64," + base64.b64encode(data).decode("ascii"))
        return root


class EmbedPicturesExtension(markdown.Extension):
    def __init__(self, folder):
        super().__init__()
        self.folder = folder

    def extendMarkdown(self, md):
        # After the inline patterns, which make the <img> elements.
        md.treeprocessors.register(EmbedPictures(md, self.folder), "embed_pictures", 0)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: render-guide.py GUIDE.md PAGE.html")
    source, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    text = source.read_text(encoding="utf-8")
    body = markdown.markdown(
        text, extensions=["tables", EmbedPicturesExtension(source.parent)], output_format="html"
    )
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "")
    page.write_text(
        "<!DOCTYPE html>\n"
        '<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        f"<title>{html.escape(title)}</title>\n<style>\n{STYLE}</style>\n</head>\n"
        f"<body>\n{body}\n</body>\n</html>\n",
        encoding="utf-8",
    )


if __name__ == "__main__":
    main()
