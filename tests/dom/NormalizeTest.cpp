// Merging adjacent text nodes.
#include <gtest/gtest.h>

#include "dom/CDATASection.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Log = std::vector<std::string>;

TEST(Normalize, MergesAdjacentTextButNotCData) {
    Ref<Document> doc(newDocument());
    Element* r = doc->createElement("r");
    doc->appendChild(r);
    r->release();
    Element* e = doc->createElement("e");
    r->appendChild(e);
    e->release();
    auto add = [&](ContainerNode* to, Node* n) {
        to->appendChild(n);
        n->release();
    };
    add(e, doc->createTextNode("a"));
    add(e, doc->createTextNode("b"));
    add(e, doc->createCDATASection("c"));
    add(e, doc->createTextNode("d"));
    Element* inner = doc->createElement("i");
    add(e, inner);
    add(inner, doc->createTextNode("x"));
    add(inner, doc->createTextNode(""));
    add(inner, doc->createTextNode("y"));
    add(e, doc->createTextNode("z"));
    add(e, doc->createTextNode("w"));
    EventRecorder recorder;
    recorder.listenOn(doc);

    r->normalize();
    EXPECT_EQ(childNames(e), "#text'ab',#cdata-section'c',#text'd',i,#text'zw'");
    EXPECT_EQ(childNames(inner), "#text'xy'");
    // The element child is handled where it stands, before the text that follows it.
    EXPECT_EQ(
        recorder.take(),
        (Log{"DOMCharacterDataModified #text'ab' 'a'->'ab'", "DOMNodeRemoved #text'b' related=e",
             "DOMNodeRemovedFromDocument #text'b'", "DOMSubtreeModified e",
             "DOMCharacterDataModified #text'x' 'x'->'x'", "DOMNodeRemoved #text'' related=i",
             "DOMNodeRemovedFromDocument #text''", "DOMSubtreeModified i",
             "DOMCharacterDataModified #text'xy' 'x'->'xy'", "DOMNodeRemoved #text'y' related=i",
             "DOMNodeRemovedFromDocument #text'y'", "DOMSubtreeModified i",
             "DOMCharacterDataModified #text'zw' 'z'->'zw'", "DOMNodeRemoved #text'w' related=e",
             "DOMNodeRemovedFromDocument #text'w'", "DOMSubtreeModified e"}));

    // Documents and fragments are left alone.
    add(doc, doc->createTextNode("p"));
    add(doc, doc->createTextNode("q"));
    doc->normalize();
    EXPECT_EQ(childNames(doc), "r,#text'p',#text'q'");
}

}  // namespace
