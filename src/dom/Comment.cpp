// dom/Comment.cpp
#include "dom/Comment.h"

namespace Tessel::XML {

namespace {
const std::string kCommentName = "#comment";
}  // namespace

const std::string& Comment::getNodeName() const { return kCommentName; }

unsigned short Comment::getNodeType() const { return COMMENT_NODE; }

// The flag is ignored because a comment has no children; the text is copied into a new string, and
// the owner link is kept.
Node* Comment::cloneNode(bool) const {
    return new (ownerLink()) Comment(ownerLink(), std::string(dataView()));
}

}  // namespace Tessel::XML
