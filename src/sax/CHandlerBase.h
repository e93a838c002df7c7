// sax/CHandlerBase.h
#pragma once

#include "sax/CDTDHandler.h"
#include "sax/CDocumentHandler.h"
#include "sax/CEntityResolver.h"
#include "sax/CErrorHandler.h"

namespace Tessel::XML {

// One object for the four SAX1 handler roles, so that it can be installed in all of them.
// Adds nothing; subclasses supply the operations.
class CHandlerBase : public CEntityResolver,
                     public CDTDHandler,
                     public CDocumentHandler,
                     public CErrorHandler {};

}  // namespace Tessel::XML
