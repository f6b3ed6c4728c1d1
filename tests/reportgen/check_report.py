#!/usr/bin/python3
"""Checks a data dictionary with a real HTML5 parser.

check_report.py REPORT.html [--table NAME]... [--text TEXT]...
  every parse error, every link to a missing anchor, every duplicate id, every
  table NAME without its entry, and every TEXT that does not come out as plain
  text is reported; exit status 1 when anything was found.
"""
import sys

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"


def main(argv):
    path, tables, texts = argv[1], [], []
    i = 2
    while i < len(argv):
        (tables if argv[i] == "--table" else texts).append(argv[i + 1])
        i += 2
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=True)
    with open(path, "rb") as f:
        doc = parser.parse(f.read())
    problems = ["parse error %s at %s" % (e[1], e[0]) for e in parser.errors]

    ids, links = {}, []
    for el in doc.iter():
        if not isinstance(el.tag, str):
            continue
        if el.get("id") is not None:
            ids[el.get("id")] = ids.get(el.get("id"), 0) + 1
        href = el.get("href")
        if href is not None:
            links.append(href)
    problems += ["duplicate id %r" % k for k, n in ids.items() if n > 1]
    for href in links:
        if not href.startswith("#"):
            problems.append("link leaves the document: %r" % href)
        elif href[1:] not in ids:
            problems.append("link to a missing anchor: %r" % href)

    entries = {}
    for el in doc.iter(NS + "article"):
        entries.setdefault(el.get("data-name"), el)
    for name in tables:
        el = entries.get(name)
        if el is None:
            problems.append("no entry for table %r" % name)
            continue
        heading = el.find(NS + "h3")
        if heading is None or "".join(heading.itertext()) != name:
            problems.append("entry heading of %r is not its name" % name)

    scripts = list(doc.iter(NS + "script")) + list(doc.iter(SVG + "script"))
    if len(scripts) != 1:
        problems.append("%d script elements, expected only the filter's" % len(scripts))
    handlers = [(el.tag, k) for el in doc.iter() if isinstance(el.tag, str)
                for k in el.keys() if k.lower().startswith("on")]
    problems += ["event handler attribute %s on %s" % (k, t) for t, k in handlers]
    body = "".join(doc.find(NS + "body").itertext())
    for text in texts:
        if text not in body:
            problems.append("text %r does not come out as text" % text)

    for p in problems[:50]:
        print(p)
    print("%d entries, %d links, %d problems" % (len(entries), len(links), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
