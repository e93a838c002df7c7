// export/LoadingExports.cpp: documents built from a file or from XML text.
#include <memory>

#include "builder/DOMBuilder.h"
#include "dom/Document.h"
#include "export/ExportGuard.h"
#include "export/MemoryStream.h"
#include "sax/CInputSource.h"
#include "sax/CXMLParserBase.h"

using namespace Tessel::XML;
using namespace Tessel::XML::exports;

namespace {

// The builder of this thread's loads from text, kept between them: making a builder and its
// reader costs a small document a good part of its load. A load sets up all the builder's
// state afresh, so the builder is kept after a failed load too, which then frees nothing that
// was there before it. A load started while the builder is in use, or once the thread's copy is
// gone, has a builder of its own; a builder grown on a big document is not kept.
class KeptBuilder {
public:
    KeptBuilder() = default;
    KeptBuilder(const KeptBuilder&) = delete;
    KeptBuilder& operator=(const KeptBuilder&) = delete;
    ~KeptBuilder() { t_gone = true; }

    static KeptBuilder* get() noexcept {
        if (t_gone)
            return nullptr;
        thread_local KeptBuilder kept;
        return &kept;
    }

    // load(builder) with the kept builder when it is free, with a fresh one otherwise;
    // small() says afterwards whether the input was small enough to keep the builder.
    template <typename Load, typename Small>
    static Document* run(Load&& load, Small&& small) {
        KeptBuilder* kept = get();
        if (kept == nullptr || kept->m_inUse) {
            DOMBuilder builder;
            return load(builder);
        }
        if (!kept->m_builder)
            kept->m_builder = std::make_unique<DOMBuilder>();
        struct InUse {
            KeptBuilder* kept;
            Small& small;
            ~InUse() {
                kept->m_inUse = false;
                if (!small())
                    kept->m_builder.reset();
            }
        } inUse{kept, small};
        kept->m_inUse = true;
        return load(*kept->m_builder);
    }

private:
    static thread_local bool t_gone;
    std::unique_ptr<DOMBuilder> m_builder;
    bool m_inUse = false;
};

thread_local bool KeptBuilder::t_gone = false;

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
        TextStream stream(xmlText);
        CInputSource source(&stream);
        return handleOf(KeptBuilder::run(
            [&](DOMBuilder& builder) { return builder.parse(source, namePoolSize); },
            [&] {
                return stream.bytesRead(xmlText) <=
                       static_cast<std::size_t>(CXMLParserBase::kLargestKeptInput);
            }));
    });
}
