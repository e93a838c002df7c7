// builder/CSAXDOMParserTest.cpp
#include "builder/CSAXDOMParser.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/DOMBuilder.h"
#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/Document.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/EntityReference.h"
#include "dom/Text.h"
#include "sax/SAXIdentifiers.h"
#include "support/BuilderRecorder.h"
#include "support/BuilderTree.h"

namespace Tessel::XML {
namespace {

using testing::buildFromText;
using testing::DocumentHolder;
using testing::EventRecorder;
using Events = std::vector<std::string>;

// A replay source with all three event handlers pointing at one recorder.
struct Replay {
    // Members are destroyed in reverse order, so the recorder, declared first, outlives the source
    // that holds bare pointers to it.
    EventRecorder recorder;
    CSAXDOMParser source;
    explicit Replay(bool lexical = true) {
        source.setContentHandler(&recorder);
        source.setDTDHandler(&recorder);
        // The property carries a void*, which loses the type. The recorder is therefore cast to
        // CLexicalHandler* first, because the address of that base can differ from the address of
        // the recorder itself. With lexical false the property stays unset and comments and CDATA
        // marks have no receiver.
        if (lexical)
            source.setProperty(SAXIdentifiers::kLexicalHandler,
                               static_cast<void*>(static_cast<CLexicalHandler*>(&recorder)));
    }
    // Returns a copy, so the list stays usable after a temporary Replay is gone. The recorder is
    // not emptied between calls: a second replay adds to the events of the first.
    Events of(Node* node) {
        source.parseNode(node);
        return recorder.events;
    }
};

// The builder ends with this function while the document lives on. The caller receives the
// document's reference and puts it in a DocumentHolder.
Document* load(const std::string& xml) {
    DOMBuilder builder;
    return buildFromText(builder, xml);
}

// An expected start tag reads uri|local|qName, followed by one bracket per attribute with the same
// three names, the type and the value. An empty uri leaves its place blank, so `|r|r` is r in no
// namespace. A CDATA section comes as three events, with its text in the middle one.
TEST(ParseNode, ReplaysEachNodeTypeInDocumentOrder) {
    const DocumentHolder document(load("<r a='1'><!--c--><![CDATA[x]]>t<?p d?></r>"));
    EXPECT_EQ(Replay().of(document.document), (Events{
                                                  "startDocument",
                                                  "startElement |r|r [|a|a CDATA=1]",
                                                  "comment c",
                                                  "startCDATA",
                                                  "characters x",
                                                  "endCDATA",
                                                  "characters t",
                                                  "processingInstruction p d",
                                                  "endElement |r|r",
                                                  "endDocument",
                                              }));
}

// The walk stays inside the node it is given. Neither the parent r nor the sibling b shows up, and
// the document events belong to a document node alone.
TEST(ParseNode, ElementAloneHasNoDocumentEvents) {
    const DocumentHolder document(load("<r><a>x</a><b/></r>"));
    Node* a = document->getDocumentElement()->getFirstChild();
    EXPECT_EQ(Replay().of(a), (Events{"startElement |a|a", "characters x", "endElement |a|a"}));
}

// The text of a CDATA section goes to the content handler, its start and end marks to the lexical
// one. Dropping the lexical handler therefore loses the marks and the comment but not the x.
TEST(ParseNode, WithoutLexicalHandlerCDATATextStillArrives) {
    const DocumentHolder document(load("<r><!--c--><![CDATA[x]]></r>"));
    EXPECT_EQ(Replay(false).of(document->getDocumentElement()),
              (Events{"startElement |r|r", "characters x", "endElement |r|r"}));
}

// Mappings open before the start tag that declares them and close after its end tag. The double
// space in `startPrefixMapping  v` is an empty prefix followed by the uri v. The defaulted d is
// replayed like a written attribute, and having no prefix it is in no namespace.
TEST(ParseNode, NamespacedNamesAndDefaultedAttributesAsSpecified) {
    const DocumentHolder document(load("<!DOCTYPE p:r [<!ATTLIST p:r d CDATA 'dv'>]>"
                                       "<p:r xmlns:p='u' p:a='1'><c xmlns='v'/></p:r>"));
    EXPECT_EQ(Replay().of(document.document), (Events{
                                                  "startDocument",
                                                  "startPrefixMapping p u",
                                                  "startElement u|r|p:r [u|a|p:a CDATA=1] "
                                                  "[|d|d CDATA=dv]",
                                                  "startPrefixMapping  v",
                                                  "startElement v|c|c",
                                                  "endElement v|c|c",
                                                  "endPrefixMapping ",
                                                  "endElement u|r|p:r",
                                                  "endPrefixMapping p",
                                                  "endDocument",
                                              }));
}

// The declarations an element was loaded with are replayed around it, used or not, so that a
// handler hears what a parse of the same text would tell it; an element the host made has none.
TEST(ParseNode, KeptDeclarationsComeAroundTheirElement) {
    // Neither prefix is used by a name in the text, yet both are replayed. The closing events come
    // in the order of the opening ones, a before b, not reversed.
    const DocumentHolder document(load("<r xmlns:a='u1' xmlns:b='u2'><c/></r>"));
    Element* root = document->getDocumentElement();
    // The element comes with a reference of its own, which is dropped as soon as the tree holds
    // the node. It has the uri u3 but no kept declaration, so no mapping for q is expected below.
    root->appendChild(document->createElementNS("u3", "q:n"))->release();
    EXPECT_EQ(Replay().of(root), (Events{
                                     "startPrefixMapping a u1",
                                     "startPrefixMapping b u2",
                                     "startElement |r|r",
                                     "startElement |c|c",
                                     "endElement |c|c",
                                     "startElement u3|n|q:n",
                                     "endElement u3|n|q:n",
                                     "endElement |r|r",
                                     "endPrefixMapping a",
                                     "endPrefixMapping b",
                                 }));
}

// A notation is logged as name, public id and system id, with an identifier the declaration lacks
// as ''. Both notations come before the comment because they stand first among the document's
// children.
TEST(ParseNode, NotationsComeOutInTheirPlace) {
    const DocumentHolder document(
        load("<!DOCTYPE r [<!NOTATION n PUBLIC 'p'><!NOTATION m SYSTEM 's'>]><!--c--><r/>"));
    EXPECT_EQ(Replay().of(document.document), (Events{
                                                  "startDocument",
                                                  "notationDecl n 'p' ''",
                                                  "notationDecl m '' 's'",
                                                  "comment c",
                                                  "startElement |r|r",
                                                  "endElement |r|r",
                                                  "endDocument",
                                              }));
}

// The fragment itself has no event, so the result is the children's events one after the other.
TEST(ParseNode, FragmentGivesItsChildrenOnly) {
    const DocumentHolder document(load("<r/>"));
    DocumentFragment* fragment = document->createDocumentFragment();
    // Elements made with createElement have no local name, hence `||a` here where a loaded element
    // gives `|a|a`. The same holds for attributes set with setAttribute.
    for (const char* name : {"a", "b"}) {
        Element* element = document->createElement(name);
        element->setAttribute("x", name);
        fragment->appendChild(element);
        element->release();
    }
    EXPECT_EQ(Replay().of(fragment), (Events{
                                         "startElement ||a [||x CDATA=a]",
                                         "endElement ||a",
                                         "startElement ||b [||x CDATA=b]",
                                         "endElement ||b",
                                     }));
    // The fragment is not part of the document's tree, so its reference is given back here, before
    // the holder lets the document go.
    fragment->release();
}

TEST(ParseNode, SilentKinds) {
    const DocumentHolder document(load("<r a='1'/>"));
    Element* root = document->getDocumentElement();
    EntityReference* reference = document->createEntityReference("e");
    Text* text = document->createTextNode("t");
    root->appendChild(reference);
    root->appendChild(text);
    // These three kinds yield no event even when they are the starting node. The attribute is
    // heard of through the start tag of its element, as the last check shows.
    Node* silent[] = {document->getDoctype(), root->firstAttribute(), reference};
    for (Node* node : silent) {
        SCOPED_TRACE(node->getNodeType());
        EXPECT_EQ(Replay().of(node), Events{});
    }
    // Inside an element the entity reference is skipped and the walk goes on past it.
    EXPECT_EQ(Replay().of(root),
              (Events{"startElement |r|r [|a|a CDATA=1]", "characters t", "endElement |r|r"}));
    // These are the references from the create calls. They are given back after the last use of
    // the pointers, while the tree still holds both nodes.
    reference->release();
    text->release();
}

TEST(ParseNode, WithoutHandlersWalksQuietly) {
    const DocumentHolder document(load("<r><a/>t<!--c--></r>"));
    CSAXDOMParser source;
    EXPECT_NO_THROW(source.parseNode(document.document));
    EXPECT_NO_THROW(source.parseNode(nullptr));
    // The quiet walks left nothing open: a content handler set now gets the whole replay.
    EventRecorder content;
    // With a content handler alone, the comment in the source text has no receiver and is missing
    // from the list below.
    source.setContentHandler(&content);
    source.parseNode(document.document);
    EXPECT_EQ(content.events,
              (Events{"startDocument", "startElement |r|r", "startElement |a|a", "endElement |a|a",
                      "characters t", "endElement |r|r", "endDocument"}));
    // The lexical handler alone still hears the comment below the root.
    CSAXDOMParser lexicalOnly;
    EventRecorder lexical;
    lexicalOnly.setProperty(SAXIdentifiers::kLexicalHandler,
                            static_cast<void*>(static_cast<CLexicalHandler*>(&lexical)));
    lexicalOnly.parseNode(document.document);
    EXPECT_EQ(lexical.events, Events{"comment c"});
    // A null node is nothing to replay, also with every handler set.
    EXPECT_EQ(Replay().of(nullptr), Events{});
}

// The event that throws is logged before the exception leaves, so it ends the list. Neither the
// open b, a and r nor the document gets a closing event, and c is not reached.
TEST(ParseNode, HandlerExceptionEndsTheWalkWithoutClosingEvents) {
    const DocumentHolder document(load("<r><a><b/></a><c/></r>"));
    Replay replay;
    replay.recorder.throwAt = "startElement |b|b";
    EXPECT_THROW(replay.source.parseNode(document.document), std::runtime_error);
    EXPECT_EQ(replay.recorder.events, (Events{"startDocument", "startElement |r|r",
                                              "startElement |a|a", "startElement |b|b"}));
}

// The recorder keeps what it heard, so two replays of four events give eight. A source that kept
// state from the first walk would show a difference in the second half.
TEST(ParseNode, SameSourceReplaysAgain) {
    const DocumentHolder document(load("<r/>"));
    Replay replay;
    replay.source.parseNode(document.document);
    EXPECT_EQ(replay.of(document.document),
              (Events{"startDocument", "startElement |r|r", "endElement |r|r", "endDocument",
                      "startDocument", "startElement |r|r", "endElement |r|r", "endDocument"}));
}

TEST(SourceFeatures, NamespacePrefixesIsTheOppositeAndFixed) {
    CSAXDOMParser source;
    // The prefixes feature has no setting of its own: it reads as the negation of the namespaces
    // feature, so true gives false and false gives true.
    for (const bool value : {false, true}) {
        source.setFeature(SAXIdentifiers::kNamespaces, value);
        EXPECT_EQ(source.getFeature(SAXIdentifiers::kNamespaces), value);
        EXPECT_EQ(source.getFeature(SAXIdentifiers::kNamespacePrefixes), !value);
    }
    // Known but fixed features raise CSAXNotSupportedException when set, while names the source
    // does not take raise CSAXNotRecognizedException, here for setting as well as reading.
    EXPECT_THROW(source.setFeature(SAXIdentifiers::kNamespacePrefixes, true),
                 CSAXNotSupportedException);
    EXPECT_THROW(source.setFeature(SAXIdentifiers::kValidation, true), CSAXNotRecognizedException);
    EXPECT_THROW(source.getFeature("unknown"), CSAXNotRecognizedException);
}

TEST(SourceProperties, HandlersByPointerOnly) {
    CSAXDOMParser source;
    EventRecorder recorder;
    // The property gives back the same void* it was given. The comparison holds because the
    // pointer was cast to the handler type once and kept.
    void* lexical = static_cast<CLexicalHandler*>(&recorder);
    source.setProperty(SAXIdentifiers::kLexicalHandler, lexical);
    EXPECT_EQ(source.getProperty(SAXIdentifiers::kLexicalHandler), lexical);
    EXPECT_EQ(source.getProperty(SAXIdentifiers::kDeclHandler), nullptr);
    for (const char* name : {SAXIdentifiers::kLexicalHandler, SAXIdentifiers::kDeclHandler}) {
        SCOPED_TRACE(name);
        // A try block is used instead of EXPECT_THROW because the detail text, which ends in the
        // name of the property, is checked too.
        try {
            source.setProperty(name, std::string("text"));
            FAIL() << "no exception";
        } catch (const CSAXNotSupportedException& e) {
            EXPECT_EQ(e.getDetail(), std::string("property does not take a string value: ") + name);
        }
    }
    EXPECT_THROW(source.setProperty("unknown", lexical), CSAXNotRecognizedException);
    EXPECT_THROW(source.setProperty("unknown", std::string("x")), CSAXNotRecognizedException);
    // Reading an unknown property raises CSAXNotSupportedException, whereas setting one, two lines
    // above, raises CSAXNotRecognizedException. Callers that catch by type depend on this
    // difference.
    EXPECT_THROW(source.getProperty("unknown"), CSAXNotSupportedException);
}

TEST(SourceHandlers, StoredAndReturned) {
    CSAXDOMParser source;
    EventRecorder recorder;
    // Handlers are null until set, and setting two of them leaves the entity resolver and the
    // error handler null.
    EXPECT_EQ(source.getContentHandler(), nullptr);
    source.setContentHandler(&recorder);
    source.setDTDHandler(&recorder);
    EXPECT_EQ(source.getContentHandler(), &recorder);
    EXPECT_EQ(source.getDTDHandler(), &recorder);
    EXPECT_EQ(source.getEntityResolver(), nullptr);
    EXPECT_EQ(source.getErrorHandler(), nullptr);
    source.parse(std::string("/nonexistent.xml"));  // no text input: nothing happens
    EXPECT_EQ(recorder.events, Events{});
}

}  // namespace
}  // namespace Tessel::XML
