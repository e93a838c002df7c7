#!/usr/bin/env python3
"""Writes the fuzzers' starting corpora under fuzz/corpus/ from a set of small documents.

The files are checked in; run this again only to change the set. load_write inputs carry four
settings bytes in front of the document (encoding, flag, new line; format word; pool size).
"""
import hashlib
import os
import random

DOCS = [
    b"<a/>",
    b"<a b='1'>x</a>",
    b"<?xml version='1.0'?><!--a--><?p d?><r/><!--b-->",
    b"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>",
    b"<?xml version='1.0' encoding='UTF-8'?><a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</a>",
    b"\xff\xfe<\x00a\x00/\x00>\x00",
    b"\xfe\xff\x00<\x00a\x00/\x00>",
    b"<a t='&lt;&amp;'>x &gt; y &quot;q&quot; &apos;</a>",
    b"<a v='1&#10;2&#9;3&#13;'>&#13;&#10;</a>",
    b"<a><![CDATA[<raw> & ]]>t<![CDATA[]]]]><![CDATA[>]]></a>",
    b"<!DOCTYPE a [<!ATTLIST a d CDATA 'dv' x CDATA 'xv'>]><a x='1'/>",
    b"<!DOCTYPE a [<!ENTITY e 'x<b/>y'>]><a>&e;&amp;</a>",
    b"<!DOCTYPE a [<!ENTITY e SYSTEM 'ent.xml'>]><a>&e;</a>",
    b"<!DOCTYPE a [<!NOTATION n SYSTEM 's'><!ENTITY u SYSTEM 'x' NDATA n>]><a/>",
    b"<!DOCTYPE r PUBLIC 'p' 's' [<!NOTATION n PUBLIC 'p'><!NOTATION m SYSTEM 's'>]><!--c--><r/>",
    b"<a xmlns='u' xmlns:p='v' p:x='1' y='2'><b xmlns=''/></a>",
    b"<p:r xmlns:p='urn:p' xmlns:q='urn:p' q:a='1' p:b='2'><p:c/></p:r>",
    b"<p:e xmlns:p='u'><p:f xmlns:p='v' p:x='1'/></p:e>",
    b"<a xml:lang='en' xmlns:xml='http://www.w3.org/XML/1998/namespace'/>",
    b"<a xmlns:p=''/>",
    b"<a x='1' x='2'/>",
    b"<a></b>",
    b"<a>&nope;</a>",
    b"<a/><b/>",
    b"<?xml version='1.0' encoding='klingon'?><a/>",
    b"<r>\n  <a/>\n  <b>x</b>\n</r>",
    b"<a>" + b"<b>" * 40 + b"t" + b"</b>" * 40 + b"</a>",
    b"<a>" + b"x" * 5000 + b"</a>",
    b"<!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
    b"<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]><l>&c;</l>",
    b"<?pi?><?pi data with ?> <!-- c -- ><a/>",
    b"<a b='\xc3\xa9\xe2\x82\xac'>\xc3\xa9<!--\xc3\xa9--><?t\xc3\xa9 d?></a>",
    b"",
    b"<",
]


def write(folder, data):
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus")
    rng = random.Random(8)
    for i, doc in enumerate(DOCS):
        write(os.path.join(root, "stream"), doc)
        # Walk the settings byte through all encodings, flags and new lines over the set.
        settings = bytes([i * 37 % 256, (0, 2, 4, 6, 1)[i % 5], 0, 3 + i % 5])
        write(os.path.join(root, "load_write"), settings + doc)
    for _ in range(24):
        write(os.path.join(root, "dom_ops"), bytes(rng.randrange(256) for _ in range(160)))


if __name__ == "__main__":
    main()
