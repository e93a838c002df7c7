/*
 * Opens entity files through the resolver and checks the input source that comes back.
 * resolveEntity gives a source with an open byte stream, or null when the file cannot be opened,
 * and the caller returns the source through releaseInputSource. That call frees the byte stream
 * too but leaves a character stream to its owner. The last test covers the source's own setters
 * and getters.
 */
#include "sax/CEntityResolverImp.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "sax/CInputSource.h"
#include "support/SaxTempFiles.h"

namespace Tessel::XML {
namespace {

TEST(EntityResolverImp, MissingFileGivesNoSource) {
    CEntityResolverImp resolver;
    // The public identifier travels as a pointer, with null for none; the system identifier is a
    // plain string.
    EXPECT_EQ(resolver.resolveEntity(nullptr, "/no/such/entity.xml"), nullptr);
    const std::string pub = "pub";
    EXPECT_EQ(resolver.resolveEntity(&pub, ""), nullptr);
}

TEST(EntityResolverImp, OpensTheFileAsByteStream) {
    testing::SaxTempDir temp;
    const std::string path = temp.write("entity.xml", "<e/>");
    CEntityResolverImp resolver;
    for (bool withPublic : {false, true}) {
        SCOPED_TRACE(withPublic);
        const std::string pub = "-//pub";
        CInputSource* source = resolver.resolveEntity(withPublic ? &pub : nullptr, path);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->getSystemId(), path);
        // A public identifier that was not given reads back as an empty string.
        EXPECT_EQ(source->getPublicId(), withPublic ? pub : "");
        EXPECT_EQ(source->getCharacterStream(), nullptr);
        ASSERT_NE(source->getByteStream(), nullptr);
        std::string text;
        std::getline(*source->getByteStream(), text);
        EXPECT_EQ(text, "<e/>");
        resolver.releaseInputSource(source);  // the sanitizer build sees the stream freed
    }
}

TEST(EntityResolverImp, ReleaseLeavesACharacterStreamAlone) {
    std::istringstream characters("<e/>");
    // Made with new because releaseInputSource takes the source over, while the stream stays a
    // local of this test and must survive the call.
    auto* source = new CInputSource;
    source->setCharacterStream(&characters);
    CEntityResolverImp().releaseInputSource(source);
    EXPECT_TRUE(characters.good());
}

TEST(InputSource, HoldsWhatWasSet) {
    std::istringstream bytes;
    std::istringstream characters;
    CInputSource source(&bytes);
    EXPECT_EQ(source.getByteStream(), &bytes);
    EXPECT_EQ(source.getCharacterStream(), nullptr);
    EXPECT_EQ(source.getSystemId(), "");
    source.setPublicId("p");
    source.setSystemId("s");
    source.setEncoding("UTF-16");
    source.setCharacterStream(&characters);
    // Clearing one stream must not disturb the other: the character stream set just before is
    // still there below.
    source.setByteStream(nullptr);
    EXPECT_EQ(source.getPublicId(), "p");
    EXPECT_EQ(source.getSystemId(), "s");
    EXPECT_EQ(source.getEncoding(), "UTF-16");
    EXPECT_EQ(source.getCharacterStream(), &characters);
    EXPECT_EQ(source.getByteStream(), nullptr);
}

}  // namespace
}  // namespace Tessel::XML
