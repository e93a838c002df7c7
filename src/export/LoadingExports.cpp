// export/LoadingExports.cpp: documents built from a file or from XML text.
#include <cstring>
#include <memory>

#include "builder/DOMBuilder.h"
#include "dom/Document.h"
#include "dom/ThreadObjects.h"
#include "export/ExportGuard.h"
#include "sax/CXMLParserBase.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

namespace {

// The builder of this thread's loads from text, kept between them: making a builder with its
// reader costs a small document a good part of its load. A load sets up all of its state
// afresh, so it is kept after a failed load too, which then frees nothing that was there
// before it. A builder grown on a big document is not kept.
class KeptBuilder {
public:
    KeptBuilder() = default;
    KeptBuilder(const KeptBuilder&) = delete;
    KeptBuilder& operator=(const KeptBuilder&) = delete;

    // Null while the thread's builder is in use (a load started from inside a load) or once
    // it is gone: the load then has a builder of its own.
    static KeptBuilder* available() noexcept {
        KeptBuilder* kept = threads::kept<KeptBuilder, threads::kKeptBuilder>();
        return kept != nullptr && !kept->m_inUse ? kept : nullptr;
    }

    Document* load(const char* text, int namePoolSize) {
        if (!m_builder)
            m_builder = std::make_unique<DOMBuilder>();
        struct InUse {
            KeptBuilder& kept;
            const char* text;
            ~InUse() {
                kept.m_inUse = false;
                constexpr auto kLargest =
                    static_cast<std::size_t>(CXMLParserBase::kLargestKeptInput);
                if (strnlen(text, kLargest + 1) > kLargest)
                    kept.m_builder.reset();
            }
        } inUse{*this, text};
        m_inUse = true;
        return m_builder->parseText(text, namePoolSize);
    }

private:
    std::unique_ptr<DOMBuilder> m_builder;
    bool m_inUse = false;
};

}  // namespace

TESSEL_API void* TESSEL_CALL CreateDocument(const char* fileName, int32_t namePoolSize) {
    return guarded<void*>(nullptr, [&] {
        const std::string copy = copyText(fileName);
        DOMBuilder builder;
        return handleOf(builder.parseURI(copy, namePoolSize));
    });
}

TESSEL_API void* TESSEL_CALL CreateDocument2(const char* xmlText, int32_t namePoolSize) {
    return guarded<void*>(nullptr, [&] {
        if (xmlText == nullptr)
            return static_cast<void*>(nullptr);
        // Read in place: no host code runs during the load, so the text cannot change.
        if (KeptBuilder* kept = KeptBuilder::available())
            return handleOf(kept->load(xmlText, namePoolSize));
        DOMBuilder builder;
        return handleOf(builder.parseText(xmlText, namePoolSize));
    });
}
