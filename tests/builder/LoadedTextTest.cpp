// builder/LoadedTextTest.cpp: text a document was loaded with behaves as text made by the
// document's factories, whatever its length and however it is read or changed.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/DOMBuilder.h"
#include "dom/CDATASection.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/EventListener.h"
#include "dom/MutationEvent.h"
#include "dom/Text.h"
#include "support/BuilderTree.h"

namespace Tessel::XML {
namespace {

using testing::buildFromText;
using testing::DocumentHolder;

// Short text fits a string's own room, middling text is kept by the document, long text by
// itself; each must read and change alike.
const std::size_t kLengths[] = {1, 15, 16, 200, 4096, 4097, 20000};

// The letters repeat every 26 bytes, so sample(28) ends in "zab". A byte lost or moved where
// storage changes hands then shows up in the data, not just in the length.
std::string sample(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// Taking the CharacterData base lets one edit run unchanged on text and on CDATA sections.
struct Edit {
    const char* label;
    std::function<void(CharacterData&)> apply;
};

// Each edit stays within the first byte of the data, so all of them are valid even for the
// one-byte sample.
const Edit kEdits[] = {
    {"Nothing",
     [](CharacterData&) {
     }},
    {"Append",
     [](CharacterData& c) {
         c.appendData("-tail");
     }},
    {"Insert",
     [](CharacterData& c) {
         c.insertData(0, "head-");
     }},
    {"Delete",
     [](CharacterData& c) {
         // On the one-byte sample this empties the node, as setNodeValue("") does at every length.
         c.deleteData(0, 1);
     }},
    {"Replace",
     [](CharacterData& c) {
         c.replaceData(0, 1, "XYZ");
     }},
    {"Set",
     [](CharacterData& c) {
         c.setData("new");
     }},
    {"SetNodeValue",
     [](CharacterData& c) {
         c.setNodeValue("");
     }},
};

// What a listener saw of one change.
struct Recorder : EventListener {
    std::vector<std::string> seen;
    void handleEvent(Event* event) override {
        // The cast holds because editAndWatch registers the recorder for DOMCharacterDataModified
        // alone, which is a mutation event.
        auto* mutation = static_cast<MutationEvent*>(event);
        seen.push_back(mutation->getPrevValue() + "|" + mutation->getNewValue());
    }
};

struct Observed {
    std::string data;
    std::uint32_t length;
    std::string head;  // substringData(0, 3)
    std::vector<std::string> events;
};

// Runs one edit under observation and returns everything a caller could compare as plain values.
// The recorder lives on this stack frame while the node outlives it, so the listener has to come
// off again before the return.
Observed editAndWatch(CharacterData& node, const Edit& edit) {
    Recorder recorder;
    node.addEventListener("DOMCharacterDataModified", &recorder, false);
    edit.apply(node);
    node.removeEventListener("DOMCharacterDataModified", &recorder, false);
    // An empty node refuses even offset 0, so the head of emptied data is taken as "" without
    // asking the node.
    const std::string head = node.getLength() != 0 ? node.substringData(0, 3) : std::string();
    return {node.getData(), node.getLength(), head, recorder.seen};
}

// Runs 7 lengths, 2 kinds and 7 edits, 98 combinations, each on a loaded node and on a
// factory-made one holding the same text. The factory-made node supplies the expected values, so
// the test spells out no results of its own.
TEST(LoadedText, EditsMatchFactoryMadeText) {
    DOMBuilder builder;
    for (const std::size_t length : kLengths) {
        const std::string text = sample(length);
        for (const bool cdata : {false, true}) {
            for (const Edit& edit : kEdits) {
                SCOPED_TRACE(std::string(edit.label) + (cdata ? " cdata " : " text ") +
                             std::to_string(length));
                const std::string xml =
                    cdata ? "<r><![CDATA[" + text + "]]></r>" : "<r>" + text + "</r>";
                // Both documents are built anew for each edit, so no edit starts from what an
                // earlier one left behind.
                const DocumentHolder loaded(buildFromText(builder, xml));
                auto* node = static_cast<CharacterData*>(
                    loaded.document->getDocumentElement()->getFirstChild());
                // The later comparisons look at data and events but not at the kind, so a CDATA
                // section loaded as plain text would otherwise go unnoticed.
                ASSERT_EQ(node->getNodeType(), cdata ? CDATA_SECTION_NODE : TEXT_NODE);
                const DocumentHolder made(buildFromText(builder, "<r/>"));
                CharacterData* fresh =
                    cdata ? static_cast<CharacterData*>(made.document->createCDATASection(text))
                          : made.document->createTextNode(text);
                made.document->getDocumentElement()->appendChild(fresh);
                // The parent holds its own reference by now, so fresh stays usable for as long as
                // its document does.
                fresh->release();

                const Observed got = editAndWatch(*node, edit);
                const Observed want = editAndWatch(*fresh, edit);
                EXPECT_EQ(got.data, want.data);
                EXPECT_EQ(got.length, want.length);
                EXPECT_EQ(got.head, want.head);
                EXPECT_EQ(got.events, want.events);
                // Both remaining accessors are read after the edit. The second comparison also
                // needs the text to end in a zero byte at the right place.
                EXPECT_EQ(std::string(node->dataView()), want.data);
                EXPECT_STREQ(node->dataText(), want.data.c_str());
            }
        }
    }
}

// Takes loaded text through a clone, an import into another document, and a split followed by a
// rejoin, at each length.
TEST(LoadedText, CopiesSplitsAndImportsKeepTheText) {
    DOMBuilder builder;
    for (const std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        const std::string text = sample(length);
        // Declared outside the inner block so that the target, and the node imported into it,
        // outlive the source document.
        DocumentHolder target(buildFromText(builder, "<t/>"));
        Node* imported = nullptr;
        {
            const DocumentHolder loaded(buildFromText(builder, "<r>" + text + "</r>"));
            auto* node = static_cast<Text*>(loaded.document->getDocumentElement()->getFirstChild());
            Node* copy = node->cloneNode(false);
            EXPECT_EQ(copy->getNodeValue(), text);
            copy->release();
            imported = target.document->importNode(node, false);
            // An offset must be below the length, so a one-byte text cannot be split at 1.
            if (length > 1) {
                Text* rest = node->splitText(1);
                EXPECT_EQ(node->getData(), text.substr(0, 1));
                EXPECT_EQ(rest->getData(), text.substr(1));
                // Gives up only the caller's reference. The tail remains a sibling in the tree,
                // where normalize finds it.
                rest->release();
                // Joining keeps the first of the neighbouring nodes, so the node pointer can still
                // be read. For 4097 bytes, pieces of 1 and 4096 become one text again.
                loaded.document->getDocumentElement()->normalize();
                EXPECT_EQ(node->getData(), text);
            }
        }
        // The document it came from is gone; the imported copy is whole.
        EXPECT_EQ(imported->getNodeValue(), text);
        target.document->getDocumentElement()->appendChild(imported);
        imported->release();
        EXPECT_EQ(target.document->getDocumentElement()->getFirstChild()->getNodeValue(), text);
    }
}

}  // namespace
}  // namespace Tessel::XML
