// One writer writing several documents and fragments in turn.
#include <string>

#include <gtest/gtest.h>

#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Each byte as the big-endian UTF-16 unit 00 xx.
std::string widened(const std::string& latin1) {
    std::string out;
    for (const char c : latin1) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

// Line end, indentation, encoding and DOCTYPE values are the writer's, not the document's: each
// document or fragment gets them again, each with its byte order mark.
TEST(WriterReuse, SettingsHoldForEveryDocumentAndFragment) {
    const std::string out =
        writeEvents(WriterSettings{"UTF-16", true, true, false}, [](CXMLWriter2& w) {
            w.setIndent(true);
            w.setNewLine(CXMLWriter2::NEWLINE_LF);
            w.setDoctype("a", "a.dtd");
            w.startDocument();
            w.startElement("", "", "a");
            w.emptyElement("", "", "b");
            w.endElement("", "", "a");
            w.endDocument();
            w.StartFragment();
            w.emptyElement("", "", "c");
            w.EndFragment();
            w.startDocument();
            w.emptyElement("", "", "a");
            w.endDocument();
        });
    const std::string prolog =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE a SYSTEM \"a.dtd\">\n";
    EXPECT_EQ(out, "\xFE\xFF" + widened(prolog + "<a>\n\t<b/>\n</a>\n\n") + "\xFE\xFF" +
                       widened("\n\t<c/>\n") + "\xFE\xFF" + widened(prolog + "<a/>\n"));
}

}  // namespace
