// tests/xpath/XPathExpressionTest.cpp
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "builder/DOMBuilder.h"
#include "dom/Document.h"
#include "dom/Node.h"
#include "sax/CInputSource.h"
#include "xpath/XPathExpression.h"

using namespace Tessel::XML;

namespace {

// Owns a parsed document and releases it at the end. The stream, source and builder go away with
// the constructor, so the tree must stand without them.
class Loaded {
public:
    explicit Loaded(const std::string& xml) {
        std::istringstream stream(xml);
        CInputSource source(&stream);
        DOMBuilder builder;
        m_document = builder.parse(source, 4096);
    }
    ~Loaded() { m_document->release(); }
    Document* get() const { return m_document; }

private:
    Document* m_document;
};

// A node-set as its nodes' names (elements, attributes, PIs), text as "'value'", comments as
// "#comment" and namespace nodes as "ns:prefix", space-separated; other values as string().
std::string describe(const XPathValue& value) {
    if (value.type != XPathValue::NodeSet)
        return toString(value);
    std::string out;
    for (const XPathNode& node : value.nodes) {
        if (!out.empty())
            out += ' ';
        // Comes first because a namespace node is described through ns and its prefix, not through
        // a node type.
        if (node.isNamespace()) {
            out += "ns:" + node.ns->prefix;
            continue;
        }
        switch (node.node->getNodeType()) {
        case TEXT_NODE:
        case CDATA_SECTION_NODE:
            out += "'" + node.node->getNodeValue() + "'";
            break;
        case COMMENT_NODE:
            out += "#comment";
            break;
        case DOCUMENT_NODE:
            out += "#document";
            break;
        default:
            out += node.node->getNodeName();
        }
    }
    return out;
}

// Parses the document anew for each expression. A prefix in an expression goes by the map given
// here, not by the document's declarations. The document is declared first, so it is still alive
// while describe() reads the nodes of the result.
std::string evaluate(const std::string& xml, const std::string& expression) {
    const Loaded document(xml);
    const XPathExpression compiled(expression, {{"p", "u:p"}, {"q", "u:q"}});
    return describe(compiled.evaluate(document.get()));
}

// No white space stands between the tags, so there are no text nodes made of it. There are seven
// elements and five attributes, as xmlns:p does not count as one. Changing the document changes
// the expected values in the tables.
const char kDoc[] = "<r xmlns:p='u:p' a='1'><!--c--><x id='x1'>one<y>two</y></x><?pi data?>"
                    "<p:z p:b='2' xml:lang='en-GB'><y>three</y><w/></p:z><x id='x2'>4</x></r>";

struct Case {
    const char* expression;
    const char* expected;
};

// Each result is in document order, but a predicate counts along its axis: the ancestors of w are
// listed as r p:z, while ancestor::*[1] is the nearest, p:z, and [last()] of ancestor-or-self is
// r. A node reached from two starting points appears once: //y[1] gives both y elements, and w and
// the last x follow both.
const Case kAxes[] = {
    {"/r/x", "x x"},
    {"/child::r/child::node()", "#comment x pi p:z x"},
    {"//y", "y y"},
    {"/descendant::y/parent::*", "x p:z"},
    {"//w/ancestor::*", "r p:z"},
    {"//w/ancestor::*[1]", "p:z"},
    {"//w/ancestor-or-self::*[last()]", "r"},
    {"//y[1]/following::*", "p:z y w x"},
    {"//w/preceding::*", "x y y"},
    {"//w/preceding::*[1]", "y"},
    {"//w/preceding::node()", "#comment x 'one' y 'two' pi y 'three'"},
    {"/r/x[1]/following-sibling::node()", "pi p:z x"},
    {"/r/x[2]/preceding-sibling::*[1]", "p:z"},
    {"//p:z/attribute::*", "p:b xml:lang"},
    {"/r/@*", "a"},
    {"//@p:b/parent::*", "p:z"},
    {"//@p:b/following::*", "x"},
    {"//@p:b/ancestor::node()", "#document r p:z"},
    // The tree keeps no declarations: namespace nodes come from the names in use.
    {"/r/namespace::*", "ns:xml"},
    {"//p:z/namespace::*", "ns:p ns:xml"},
    {"//w/namespace::*", "ns:p ns:xml"},
    {"//w/self::w", "w"},
    {"//w/self::y", ""},
    {"/descendant-or-self::node()[self::x]", "x x"},
    {"/", "#document"},
};

const Case kTests[] = {
    {"//p:*", "p:z"},
    {"//q:*", ""},
    {"//*[local-name()='z']", "p:z"},
    {"/r/z", ""},
    {"//text()", "'one' 'two' 'three' '4'"},
    {"//comment()", "#comment"},
    {"//processing-instruction()", "pi"},
    {"//processing-instruction('pi')", "pi"},
    {"//processing-instruction('other')", ""},
    {"/r/*[2]", "p:z"},
    {"/r/x[@id='x2']", "x"},
    {"/r/x[2][@id='x1']", ""},
    {"/r/*[position() > 1][1]", "p:z"},
    {"(//y)[2]", "y"},
    // Positions under "//" count among the children of each parent.
    {"//y[1]", "y y"},
    {"//*[2]", "p:z w"},
    {"//*[position() = 2]", "p:z w"},
    {"//*[last()]", "r y w x"},
    {"//*[@id][2]", "x"},
    {"//*[@id][2][@id = 'x2']", "x"},
    {"//*[not(@id)][1]", "r y p:z y"},
    {"//x//text()", "'one' 'two' '4'"},
    {"(//y | //x)[last()]", "x"},
    {"//x | //w | //x", "x w x"},
};

// A node-set turned into a string uses its first node only, hence onetwo for /r/x. substring
// rounds its numbers: 1.5 and 2.6 become 2 and 3, so positions 2 to 4 remain. Lengths and
// positions count characters, not UTF-8 bytes. round takes a half upwards, so -2.5 gives -2. id
// finds nothing, as no DTD declares an attribute of type ID. last() and position() are 1 because
// the document is the only context node.
const Case kValues[] = {
    {"count(//*)", "7"},
    {"count(//@*)", "5"},
    {"string(/r/x)", "onetwo"},
    {"string(/r)", "onetwothree4"},
    {"sum(/r/x[2] | /r/@a)", "5"},
    {"1 + 2 * 3 - 4 div 8", "6.5"},
    {"7 mod 3", "1"},
    {"-7 mod 3", "-1"},
    {"1 div 0", "Infinity"},
    {"-1 div 0", "-Infinity"},
    {"0 div 0", "NaN"},
    {"1 div 3", "0.3333333333333333"},
    {"0.1 + 0.2", "0.30000000000000004"},
    {"1000000 * 1000000 * 1000000", "1000000000000000000"},
    {"-(0.000001)", "-0.000001"},
    {"number(' 12.5 ')", "12.5"},
    {"number('1e3')", "NaN"},
    {"number('')", "NaN"},
    {"floor(-1.5)", "-2"},
    {"ceiling(1.2)", "2"},
    {"round(2.5)", "3"},
    {"round(-2.5)", "-2"},
    {"round(-0.4)", "0"},
    {"concat('a', 1, true())", "a1true"},
    {"starts-with('abc', 'ab')", "true"},
    {"contains('abc', 'd')", "false"},
    {"substring-before('2026-12-30', '-')", "2026"},
    {"substring-after('2026-12-30', '-')", "12-30"},
    {"substring('12345', 2, 3)", "234"},
    {"substring('12345', 1.5, 2.6)", "234"},
    {"substring('12345', 0, 3)", "12"},
    {"substring('12345', 0 div 0, 3)", ""},
    {"substring('12345', -42, 1 div 0)", "12345"},
    {"substring('h\xC3\xA9llo', 2, 2)", "\xC3\xA9l"},
    {"string-length('h\xC3\xA9llo')", "5"},
    {"normalize-space('  a \t b  ')", "a b"},
    {"translate('bar', 'abc', 'AB')", "BAr"},
    {"name(//*[@p:b])", "p:z"},
    {"local-name(//@p:b)", "b"},
    {"namespace-uri(//p:z)", "u:p"},
    {"namespace-uri(/r)", ""},
    {"name(//processing-instruction())", "pi"},
    {"name(//w/namespace::p)", "p"},
    {"string(//w/namespace::p)", "u:p"},
    {"lang('en')", "false"},
    {"boolean(//w[lang('en')])", "true"},
    {"boolean(//w[lang('EN-gb')])", "true"},
    {"boolean(//w[lang('e')])", "false"},
    {"count(id('x1'))", "0"},
    {"last()", "1"},
    {"position()", "1"},
};

// A comparison with a node-set holds if some node satisfies it, so //x, with the strings onetwo
// and 4, is both equal and unequal to onetwo, and an empty set is neither. Against a boolean the
// whole set is converted first, so the empty one equals false(). The operator < compares numbers,
// and 'abc' is NaN.
const Case kComparisons[] = {
    {"//x = 'onetwo'", "true"},
    {"//x != 'onetwo'", "true"},
    {"//x = 4", "true"},
    {"//x > 3", "true"},
    {"//x > 4", "false"},
    {"//y = //x", "false"},
    {"//y = //y", "true"},
    {"//nothing = ''", "false"},
    {"//nothing != ''", "false"},
    {"//nothing = false()", "true"},
    {"//x = true()", "true"},
    {"'1' = 1.0", "true"},
    {"true() = 'false'", "true"},
    {"1 < 2 and 2 < 1 or 3 > 2", "true"},
    {"'abc' < 'abd'", "false"},
    {"0 div 0 = 0 div 0", "false"},
    {"not(0 div 0 != 0 div 0)", "false"},
};

void runTable(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->expression);
        EXPECT_EQ(evaluate(kDoc, c->expression), c->expected);
    }
}

TEST(XPathAxes, SelectInTheirOwnOrderAndReturnDocumentOrder) {
    runTable(std::begin(kAxes), std::end(kAxes));
}

TEST(XPathNodeTests, NamesTypesAndPredicates) { runTable(std::begin(kTests), std::end(kTests)); }

TEST(XPathFunctions, CoreLibraryAndNumberFormat) {
    runTable(std::begin(kValues), std::end(kValues));
}

TEST(XPathComparisons, NodeSetsAndAtoms) {
    runTable(std::begin(kComparisons), std::end(kComparisons));
}

TEST(XPathExpression, OperatorNamesAndStarByPosition) {
    const std::string xml = "<r><and>2</and><div>3</div><mod/></r>";
    // After an operand a star or a name such as div is an operator; after a slash it is a node
    // test. Here the element and holds 2 and div holds 3, so the results are 2 * 3 and 3 div 2.
    EXPECT_EQ(evaluate(xml, "/r/and * /r/div"), "6");
    EXPECT_EQ(evaluate(xml, "/r/div div /r/and"), "1.5");
    EXPECT_EQ(evaluate(xml, "count(/r/*)"), "3");
    EXPECT_EQ(evaluate(xml, "name(/r/*[3])"), "mod");
    EXPECT_EQ(evaluate(xml, "count(//mod | //and)"), "2");
}

// The constructor itself must throw, before there is a document. No prefixes are bound, so u:x
// fails for want of a URI.
TEST(XPathExpression, RefusesWhatDoesNotParse) {
    for (const char* bad : {"", "/r/", "//", "1 +", "(1", "f(", "r[1", "@", "child::", "bogus::x",
                            "'open", "1 ! 2", "$v", "u:x", "//x/(y)", "#"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(XPathExpression(bad, {}), XPathError);
    }
}

TEST(XPathExpression, RefusesWhatCannotBeEvaluated) {
    const Loaded document(kDoc);
    for (const char* bad : {"nosuch()", "count(1)", "1 | //x", "'a'/x", "(1)[1]", "concat('a')",
                            "substring('a')", "true(1)"}) {
        SCOPED_TRACE(bad);
        // Stands outside the check: these must compile, and the fault must come from evaluate().
        const XPathExpression expression(bad, {});
        EXPECT_THROW(expression.evaluate(document.get()), XPathError);
    }
}

TEST(XPathExpression, NestingIsBoundedBothWays) {
    const int over = XPathExpression::kMaxNesting + 10;
    const std::string parens = std::string(over, '(') + "1" + std::string(over, ')');
    EXPECT_THROW(XPathExpression(parens, {}), XPathError);
    // Flat as text, but + groups to the left, so each one adds a level to the expression.
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i)
        chain += "+1";
    EXPECT_THROW(XPathExpression(chain, {}), XPathError);
    std::string predicates = "/r";
    for (int i = 0; i < over; ++i)
        predicates += "[1";
    predicates += std::string(over, ']');
    EXPECT_THROW(XPathExpression(predicates, {}), XPathError);
    // Nesting of 50 must still be accepted, which keeps the limit from being set too low.
    const std::string fine = std::string(50, '(') + "1" + std::string(50, ')') + "+1";
    EXPECT_EQ(evaluate("<r/>", fine), "2");
}

// evaluate() parses, queries and releases the tree on each call, so all three steps meet the
// 100000 levels.
TEST(XPathExpression, DeepAndWideDocumentsWalkWithoutRecursion) {
    const int depth = 100000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<d>";
    deep += "leaf";
    for (int i = 0; i < depth; ++i)
        deep += "</d>";
    EXPECT_EQ(evaluate(deep, "count(//d)"), "100000");
    EXPECT_EQ(evaluate(deep, "string(/d)"), "leaf");
    EXPECT_EQ(evaluate(deep, "count(//text()/ancestor::d)"), "100000");
    EXPECT_EQ(evaluate(deep, "count(/d/following::node())"), "0");
    // Everything before the text is an ancestor of it, and preceding leaves ancestors out.
    EXPECT_EQ(evaluate(deep, "count(//text()/preceding::node())"), "0");

    std::string wide = "<w>";
    for (int i = 0; i < 100000; ++i)
        wide += "<i n='" + std::to_string(i) + "'/>";
    wide += "</w>";
    EXPECT_EQ(evaluate(wide, "count(/w/i)"), "100000");
    EXPECT_EQ(evaluate(wide, "string(/w/i[last()]/@n)"), "99999");
    EXPECT_EQ(evaluate(wide, "count(/w/i[last()]/preceding-sibling::i)"), "99999");
}

}  // namespace
