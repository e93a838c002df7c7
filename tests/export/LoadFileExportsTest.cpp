// Loading a file through the C interface gives what loading the same bytes as text gives: the
// same document written back, or no document, wherever the file's chunks would end.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::writeFile;
using exporttest::Writer;

namespace {

std::string written(void* document) {
    if (document == nullptr)
        return "<null>";
    const std::string out = Writer().write(document);
    release(document);
    return out;
}

TEST(LoadFile, GivesWhatTheSameTextGives) {
    const std::string filler(4090, 'x');
    std::string lines;
    for (int i = 0; i < 900; ++i)
        lines += "<l n='" + std::to_string(i) + "'>\r\n caf\xc3\xa9 &amp; &#x2014;</l>\n";
    const std::string texts[] = {
        "<r>" + filler + "</r>",
        "<r>" + filler + "<![CDATA[a]]b" + filler + "]]></r>",
        "<r>" + filler + "\xc3\xa9\xe2\x80\x94</r>",
        "<?xml version='1.0'?>\n<!DOCTYPE r [<!ENTITY e 'v'>]>\n<r>" + lines + "&e;</r>\n",
        "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xe9" + filler + "\xe9</r>",
        "<r>\n" + lines + "</q>",
        "<r>\n" + lines + "</r>\n<second/>",
        "<r>\n" + lines + "<x><y>text",
        "",
    };
    const std::string path = dataFile("load-file-whole.xml");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        writeFile(path, text);
        EXPECT_EQ(written(CreateDocument(path.c_str(), 256)),
                  written(CreateDocument2(text.c_str(), 256)));
    }
    std::remove(path.c_str());
}

}  // namespace
