/*
 * Checks how CNamespaceScope maps prefixes to namespace URIs and back while contexts are pushed
 * and popped. The first four tests pin down single rules: the built-in xml binding, the order
 * among prefixes for one URI, shadowing, and pops at the base. The last drives a CNamespaceSupport
 * through the same random operations and compares the two after each step.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "sax/CNamespaceSupport.h"
#include "writer/CNamespaceScope.h"

using namespace Tessel::XML;

namespace {

const char kXML[] = "http://www.w3.org/XML/1998/namespace";

TEST(NamespaceScope, FreshScopeBindsOnlyXml) {
    CNamespaceScope scope;
    EXPECT_EQ(scope.getURI("xml"), kXML);
    EXPECT_EQ(scope.getPrefix(kXML), "xml");
    EXPECT_EQ(scope.getURI(""), "");
    EXPECT_EQ(scope.getPrefix("u"), "");
    EXPECT_EQ(scope.getDepth(), 1);
}

TEST(NamespaceScope, EmptyPrefixSortsFirstAndPopRemovesBindings) {
    CNamespaceScope scope;
    scope.pushContext();
    scope.declarePrefix("p", "u");
    scope.declarePrefix("", "u");
    // Both prefixes are bound to "u", and the empty one wins although it was declared second.
    // getAttributePrefix passes over it, since an attribute without a prefix is in no namespace.
    EXPECT_EQ(scope.getPrefix("u"), "");
    EXPECT_EQ(scope.getAttributePrefix("u"), "p");
    EXPECT_EQ(scope.getURI("p"), "u");
    scope.popContext();
    // The empty string now means that nothing is bound, where before the pop it was the default
    // prefix. The getURI check tells the two cases apart.
    EXPECT_EQ(scope.getPrefix("u"), "");
    EXPECT_EQ(scope.getURI("p"), "");
}

TEST(NamespaceScope, ShadowingCountsOnlyForAttributePrefix) {
    CNamespaceScope scope;
    scope.pushContext();
    scope.declarePrefix("p", "u1");
    scope.pushContext();
    scope.declarePrefix("p", "u2");
    // getPrefix still offers the outer "p" for "u1", though "p" now resolves to "u2".
    // getAttributePrefix rejects such a shadowed prefix and returns an empty string.
    EXPECT_EQ(scope.getPrefix("u1"), "p");
    EXPECT_EQ(scope.getAttributePrefix("u1"), "");
    EXPECT_EQ(scope.getAttributePrefix("u2"), "p");
    scope.pushContext();
    scope.declarePrefix("q", "u1");
    // The new context declares nothing, so finding "q" shows that lookups reach enclosing
    // contexts.
    scope.pushContext();
    EXPECT_EQ(scope.getAttributePrefix("u1"), "q");
}

TEST(NamespaceScope, BaseContextSurvivesUnbalancedPops) {
    CNamespaceScope scope;
    scope.popContext();
    scope.popContext();
    // Depth starts at 1 and stays there, and the base context still accepts declarations.
    EXPECT_EQ(scope.getDepth(), 1);
    EXPECT_EQ(scope.getURI("xml"), kXML);
    scope.declarePrefix("p", "u");
    EXPECT_EQ(scope.getURI("p"), "u");
}

// The writer's scope must answer exactly as the shared namespace support does.
TEST(NamespaceScope, AnswersAsNamespaceSupportForRandomScopes) {
    const std::string prefixes[] = {"", "a", "b", "ab", "xml"};
    const std::string uris[] = {"", "u", "v", "w", kXML};
    // The fixed seed repeats the same sequence on each run, so the step number in a failure
    // message can be reproduced.
    std::mt19937 random(12345);
    CNamespaceScope scope;
    CNamespaceSupport support;
    for (int step = 0; step < 5000; ++step) {
        const unsigned op = random() % 4;
        if (op == 0) {
            scope.pushContext();
            support.pushContext();
        } else if (op == 1 && scope.getDepth() > 1) {
            scope.popContext();
            support.popContext();
        } else {
            const std::string& prefix = prefixes[random() % 5];
            const std::string& uri = uris[random() % 5];
            scope.declarePrefix(prefix, uri);
            support.declarePrefix(prefix, uri);
        }
        for (const std::string& prefix : prefixes)
            ASSERT_EQ(scope.getURI(prefix), support.getURI(prefix)) << step << " " << prefix;
        for (const std::string& uri : uris) {
            ASSERT_EQ(scope.getPrefix(uri), support.getPrefix(uri)) << step << " " << uri;
            const std::string& attributePrefix = scope.getAttributePrefix(uri);
            // An empty answer means no usable prefix and is not checked further; any other must
            // resolve back to the same URI, which a shadowed prefix would not.
            if (!attributePrefix.empty()) {
                ASSERT_EQ(scope.getURI(attributePrefix), uri) << step;
            }
        }
    }
}

}  // namespace
