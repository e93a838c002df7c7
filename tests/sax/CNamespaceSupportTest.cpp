/*
 * Binds prefixes to URIs in a stack of contexts and looks them up both ways. declarePrefix binds
 * in the innermost context, lookups go from there outwards, and popContext drops a context with
 * its bindings. getPrefix takes the first prefix in byte order within the nearest context that has
 * the URI, while getAttributePrefix passes over the empty prefix and those rebound further in.
 */
#include "sax/CNamespaceSupport.h"

#include <gtest/gtest.h>

namespace Tessel::XML {
namespace {

const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

TEST(NamespaceSupport, FreshSupportKnowsOnlyXml) {
    CNamespaceSupport ns;
    EXPECT_EQ(ns.getURI("xml"), kXmlNamespace);
    EXPECT_EQ(ns.getPrefix(kXmlNamespace), "xml");
    // No default namespace, an unknown prefix and an unknown URI share one answer, the empty
    // string.
    EXPECT_EQ(ns.getURI(""), "");
    EXPECT_EQ(ns.getPrefix("u"), "");
}

TEST(NamespaceSupport, EmptyPrefixSortsFirstAndPopRemovesTheContext) {
    CNamespaceSupport ns;
    ns.pushContext();
    EXPECT_TRUE(ns.declarePrefix("p", "u"));
    EXPECT_TRUE(ns.declarePrefix("", "u"));
    EXPECT_EQ(ns.getPrefix("u"), "");
    // An unprefixed attribute is in no namespace, so the empty prefix cannot serve and the next
    // one is given.
    EXPECT_EQ(ns.getAttributePrefix("u"), "p");
    EXPECT_EQ(ns.getURI("p"), "u");
    ns.popContext();
    EXPECT_EQ(ns.getURI("p"), "");
    EXPECT_EQ(ns.getPrefix("u"), "");
}

TEST(NamespaceSupport, PrefixesOrderByUnsignedBytes) {
    CNamespaceSupport ns;
    ns.pushContext();
    // Compared as signed characters, 0xC3 would be negative and come before pp.
    ns.declarePrefix("\xC3\xA9", "u");  // above 0x7F: after every ASCII prefix
    ns.declarePrefix("pp", "u");
    ns.declarePrefix("p", "v");
    ns.declarePrefix("pq", "v");
    EXPECT_EQ(ns.getPrefix("u"), "pp");
    EXPECT_EQ(ns.getPrefix("v"), "p");  // a shorter prefix before a longer one it begins
}

TEST(NamespaceSupport, RepeatedPrefixKeepsTheEarliestBindingFirst) {
    CNamespaceSupport ns;
    ns.pushContext();
    ns.declarePrefix("p", "u1");
    ns.declarePrefix("p", "u2");
    // The second binding does not replace the first: p still means u1, but a search for u2 finds p
    // as well.
    EXPECT_EQ(ns.getURI("p"), "u1");
    EXPECT_EQ(ns.getPrefix("u2"), "p");
}

TEST(NamespaceSupport, InnerContextsAreSearchedFirst) {
    CNamespaceSupport ns;
    ns.pushContext();
    ns.declarePrefix("p", "u1");
    ns.pushContext();
    ns.declarePrefix("p", "u2");
    ns.declarePrefix("q", "u1");
    EXPECT_EQ(ns.getURI("p"), "u2");
    // The outer context binds u1 to p, the inner one to q; the inner context is asked first.
    EXPECT_EQ(ns.getPrefix("u1"), "q");
    ns.popContext();
    EXPECT_EQ(ns.getURI("p"), "u1");
}

TEST(NamespaceSupport, GetPrefixIgnoresShadowingButAttributePrefixDoesNot) {
    CNamespaceSupport ns;
    ns.pushContext();
    ns.declarePrefix("q", "u1");
    ns.pushContext();
    ns.declarePrefix("p", "u1");
    ns.pushContext();
    ns.declarePrefix("p", "u2");
    // The nearest context binding u1 has p, so getPrefix gives p although the innermost context
    // makes it mean u2. An attribute written with p would land in u2, which leaves q.
    EXPECT_EQ(ns.getPrefix("u1"), "p");
    EXPECT_EQ(ns.getAttributePrefix("u1"), "q");
    EXPECT_EQ(ns.getAttributePrefix("none"), "");
}

TEST(NamespaceSupport, OuterBindingsStayCheapToFindUnderDeepNesting) {
    // One lookup per level of the outermost binding: linear, not quadratic, in the depth.
    CNamespaceSupport ns;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        ns.pushContext();
        ns.declarePrefix("p", "u" + std::to_string(i));
        ASSERT_EQ(ns.getPrefix(kXmlNamespace), "xml");
        // At the first level p still means u0; from the second level on p is rebound and u0 has no
        // usable prefix left.
        ASSERT_EQ(ns.getAttributePrefix("u0"), i == 0 ? "p" : "");
    }
    EXPECT_EQ(ns.getURI("p"), "u99999");
    for (int i = 0; i < depth; ++i)
        ns.popContext();
    EXPECT_EQ(ns.getURI("p"), "");
    EXPECT_EQ(ns.getURI("xml"), kXmlNamespace);
}

TEST(NamespaceSupport, PopOnEmptyStackDoesNothing) {
    CNamespaceSupport ns;
    // A fresh object starts with one context, the one that holds xml. Popping it brings the depth
    // to 0 and loses that binding, and a further pop changes nothing.
    ns.popContext();
    EXPECT_EQ(ns.getDepth(), 0);
    ns.popContext();
    EXPECT_EQ(ns.getDepth(), 0);
    EXPECT_EQ(ns.getURI("xml"), "");
    EXPECT_TRUE(ns.declarePrefix("p", "u"));  // no context to bind in
    EXPECT_EQ(ns.getURI("p"), "");
}

}  // namespace
}  // namespace Tessel::XML
