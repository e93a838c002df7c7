// xpath/XPathExpression.cpp
#include "xpath/XPathExpression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

#include "dom/Attr.h"
#include "dom/Document.h"
#include "dom/NamedNodeMap.h"
#include "dom/Node.h"

namespace Tessel::XML {

namespace {

// The prefix xml is bound without the caller's help: resolvePrefix returns this URI for a name
// test, and namespacesOf adds it to the namespaces of an element.
const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

// --- syntax tree ---------------------------------------------------------------------------------

enum class Axis {
    Ancestor,
    AncestorOrSelf,
    Attribute,
    Child,
    Descendant,
    DescendantOrSelf,
    Following,
    FollowingSibling,
    Namespace,
    Parent,
    Preceding,
    PrecedingSibling,
    Self
};

// Name compares URI and local name, PrefixAny the URI alone, and AnyName accepts whatever has the
// principal node type of the axis. The rest go by node type, and PI may also compare a target.
enum class Test { Name, AnyName, PrefixAny, AnyNode, Text, Comment, PI };

// One location step. The evaluator walks the axis, keeps what passes the test and then applies the
// predicates in order. The parser has already turned prefixes into URIs, so evaluation needs no
// prefix map.
struct Step {
    Axis axis = Axis::Child;
    Test test = Test::AnyNode;
    std::string uri;    // of a Name or PrefixAny test
    std::string local;  // of a Name test; the target of a PI test
    bool hasTarget = false;
    // Step and XPathAst contain each other, so XPathAst is still incomplete here. Holding it
    // through unique_ptr allows that, as long as steps are created and destroyed below its
    // definition.
    std::vector<std::unique_ptr<XPathAst>> predicates;
};

// The kind decides which fields of XPathAst count: operators and calls use args, Literal and
// Number their value fields, and Path the filter, the absolute flag and the steps.
enum class Kind { Or, And, Compare, Arith, Negate, Union, Literal, Number, Call, Path };

}  // namespace

// Defined outside the unnamed namespace because XPathExpression, declared in the header, keeps the
// root of the tree. Parser builds the nodes and Evaluator only reads them.
struct XPathAst {
    Kind kind = Kind::Literal;
    std::string op;  // operator text, or the function name
    std::vector<std::unique_ptr<XPathAst>> args;
    std::string literal;
    double number = 0;
    // A path: an optional filter (primary expression with predicates), then steps.
    std::unique_ptr<XPathAst> filter;
    // These count over the whole filtered set, unlike the predicates of a step: (//a)[1] gives one
    // node, while //a[1] gives the first a child of every parent that has one.
    std::vector<std::unique_ptr<XPathAst>> filterPredicates;
    // The path starts at the top of the context node's tree. With no steps it is "/" alone and
    // selects that top node.
    bool absolute = false;
    std::vector<Step> steps;
    // Height of the subtree: a leaf has 1, and 1+1+1 has 3 because the chain leans left.
    // Evaluation and destruction recurse over the tree, so limiting this height limits the stack
    // they use.
    int depth = 1;
};

namespace {

// --- tokens --------------------------------------------------------------------------------------

enum class Tok {
    End,
    Literal,
    Number,
    Name,
    // A star used as a name test. A star that multiplies is an Op with the text "*".
    Star,
    // Operators written in symbols. The words and, or, div and mod stay Name tokens with
    // isOperatorName set.
    Op,
    Slash,
    DoubleSlash,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Dot,
    DotDot,
    At,
    Comma,
    ColonColon,
    Dollar,
    Pipe
};

struct Token {
    Tok type = Tok::End;
    std::string text;
    double number = 0;
    bool isOperatorName = false;  // and, or, mod, div in operator position
};

// Takes unsigned char because std::isalpha is undefined for negative values. Counting all bytes
// from 0x80 up as name bytes lets UTF-8 names through whole, without decoding them.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) {
    return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

// Splits the text in one pass and settles here whether a star or a word such as "div" is an
// operator, going by the token before it. The parser relies on that decision and does not repeat
// it.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    std::size_t i = 0;
    // An operator can follow only a finished operand. In "* * *" the first star has nothing before
    // it and is a name test, the second follows an operand and multiplies, and the third follows
    // an operator and is a name test again.
    auto precedingAllowsOperator = [&]() {
        if (out.empty())
            return false;
        const Token& t = out.back();
        switch (t.type) {
        case Tok::At:
        case Tok::ColonColon:
        case Tok::LParen:
        case Tok::LBracket:
        case Tok::Comma:
        case Tok::Op:
        case Tok::Slash:
        case Tok::DoubleSlash:
        case Tok::Pipe:
        case Tok::Dollar:
            return false;
        case Tok::Name:
            // After an operator word an operand is due, so in "or or or" just the middle word is
            // the operator.
            return !t.isOperatorName;
        default:
            return true;
        }
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"' || c == '\'') {
            // The literal runs to the next quote of the same kind. There is no escape, but the
            // other kind of quote may stand inside.
            const std::size_t end = s.find(static_cast<char>(c), i + 1);
            if (end == std::string::npos)
                throw XPathError("unterminated string literal");
            t.type = Tok::Literal;
            t.text = s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() &&
                                       std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Accepts "5", "5." and ".5" but no exponent: "1e3" gives the number 1 followed by the
            // name "e3", which the parser then rejects.
            std::size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            if (j < s.size() && s[j] == '.') {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
            }
            t.type = Tok::Number;
            t.text = s.substr(i, j - i);
            t.number = std::strtod(t.text.c_str(), nullptr);
            i = j;
        } else if (c == '.' && i + 1 < s.size() && s[i + 1] == '.') {
            // Comes after the number branch and before the single dot, so ".5" stays a number and
            // ".." does not become two Dot tokens.
            t.type = Tok::DotDot;
            i += 2;
        } else if (c == '.') {
            t.type = Tok::Dot;
            ++i;
        } else if (c == '/') {
            if (i + 1 < s.size() && s[i + 1] == '/') {
                t.type = Tok::DoubleSlash;
                i += 2;
            } else {
                t.type = Tok::Slash;
                ++i;
            }
        } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == '@' || c == ',' ||
                   c == '|' || c == '$') {
            t.type = c == '('   ? Tok::LParen
                     : c == ')' ? Tok::RParen
                     : c == '[' ? Tok::LBracket
                     : c == ']' ? Tok::RBracket
                     : c == '@' ? Tok::At
                     : c == ',' ? Tok::Comma
                     : c == '|' ? Tok::Pipe
                                : Tok::Dollar;
            ++i;
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            t.type = Tok::ColonColon;
            i += 2;
        } else if (c == '*') {
            if (precedingAllowsOperator()) {
                t.type = Tok::Op;
                t.text = "*";
            } else {
                t.type = Tok::Star;
            }
            ++i;
        } else if (c == '=' || c == '+' || c == '-') {
            t.type = Tok::Op;
            t.text = std::string(1, static_cast<char>(c));
            ++i;
        } else if (c == '!' || c == '<' || c == '>') {
            t.type = Tok::Op;
            // Looks one character ahead so that "<=" is not split into "<" and "=". A lone "!" has
            // no meaning and is refused.
            if (i + 1 < s.size() && s[i + 1] == '=') {
                t.text = s.substr(i, 2);
                i += 2;
            } else if (c == '!') {
                throw XPathError("'!' must be followed by '='");
            } else {
                t.text = std::string(1, static_cast<char>(c));
                ++i;
            }
        } else if (isNameStart(c)) {
            // Hyphens and dots belong to names: "a-b" is a single name, and a subtraction needs a
            // space before the minus, as in "a -b".
            std::size_t j = i;
            while (j < s.size() && isNameChar(static_cast<unsigned char>(s[j])))
                ++j;
            std::string name = s.substr(i, j - i);
            const bool operatorPosition = precedingAllowsOperator();
            // Another word in operator position goes on as an ordinary name, and the parser
            // reports it as unexpected.
            if (operatorPosition &&
                (name == "and" || name == "or" || name == "mod" || name == "div")) {
                t.type = Tok::Name;
                t.text = name;
                t.isOperatorName = true;
                i = j;
                out.push_back(std::move(t));
                continue;
            }
            // A QName or prefix:* is one token.
            if (j + 1 < s.size() && s[j] == ':' && s[j + 1] != ':') {
                // A double colon has been ruled out by the condition, so "child::a" leaves "child"
                // as a name of its own for parseStep to read as an axis.
                if (s[j + 1] == '*') {
                    name += ":*";
                    j += 2;
                } else if (isNameStart(static_cast<unsigned char>(s[j + 1]))) {
                    std::size_t k = j + 1;
                    while (k < s.size() && isNameChar(static_cast<unsigned char>(s[k])))
                        ++k;
                    name = s.substr(i, k - i);
                    j = k;
                }
            }
            t.type = Tok::Name;
            t.text = name;
            i = j;
        } else {
            throw XPathError(std::string("unexpected character '") + static_cast<char>(c) + "'");
        }
        out.push_back(std::move(t));
    }
    // The closing End token keeps the list from being empty, which peek and take count on when
    // they stop at the last token.
    out.push_back(Token{});
    return out;
}

// --- parser --------------------------------------------------------------------------------------

class Parser {
public:
    // A recursive-descent parser with one method per precedence level, from parseOr, which binds
    // loosest, down to parsePrimary and parseStep. It keeps only a reference to the namespaces, so
    // the map has to outlive it.
    Parser(const std::string& text, const std::map<std::string, std::string>& namespaces)
        : m_tokens(tokenize(text)), m_namespaces(namespaces) {}

    std::unique_ptr<XPathAst> parseAll() {
        auto e = parseOr();
        // parseOr stops at the first token it cannot use. Without this check "a b" would be
        // accepted as "a".
        if (peek().type != Tok::End)
            throw XPathError("unexpected '" + describe(peek()) + "' after the expression");
        return e;
    }

private:
    // Each nesting level of the grammar passes here, and each node's depth is checked, so a
    // long flat chain of operators is refused as well as deep parentheses.
    struct Nest {
        // Counts the grammar methods now active. One pair of parentheses costs two levels, one in
        // parsePrimary and one in parseOr, so the limit is not a count of parentheses.
        explicit Nest(Parser& p) : parser(p) {
            if (++parser.m_nesting > XPathExpression::kMaxNesting)
                throw XPathError("expression nested too deeply");
        }
        ~Nest() { --parser.m_nesting; }
        Parser& parser;
    };

    static std::string describe(const Token& t) {
        switch (t.type) {
        case Tok::End:
            return "end";
        case Tok::Literal:
            return "\"" + t.text + "\"";
        case Tok::Number:
        case Tok::Name:
        case Tok::Op:
            return t.text;
        case Tok::Star:
            return "*";
        case Tok::Slash:
            return "/";
        case Tok::DoubleSlash:
            return "//";
        case Tok::LParen:
            return "(";
        case Tok::RParen:
            return ")";
        case Tok::LBracket:
            return "[";
        case Tok::RBracket:
            return "]";
        case Tok::Dot:
            return ".";
        case Tok::DotDot:
            return "..";
        case Tok::At:
            return "@";
        case Tok::Comma:
            return ",";
        case Tok::ColonColon:
            return "::";
        case Tok::Dollar:
            return "$";
        case Tok::Pipe:
            return "|";
        }
        return "?";
    }

    // Looking beyond the end gives the End token again, so callers may look ahead without checking
    // how many tokens are left.
    const Token& peek(std::size_t ahead = 0) const {
        const std::size_t at = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[at];
    }
    // Returns a copy and never moves past End, so repeated calls at the end keep returning End.
    Token take() {
        Token t = peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }
    void expect(Tok type, const char* what) {
        if (peek().type != type)
            throw XPathError(std::string("expected ") + what + ", found '" + describe(peek()) +
                             "'");
        take();
    }
    bool isOp(const char* text) const { return peek().type == Tok::Op && peek().text == text; }
    bool isOperatorName(const char* text) const {
        // Checks the flag as well as the text, so an element named "or" in operand position is not
        // mistaken for the operator.
        return peek().type == Tok::Name && peek().isOperatorName && peek().text == text;
    }

    // Takes over both operands. Each loop in the methods below passes its result so far as the
    // left side, which makes the operators group to the left.
    static std::unique_ptr<XPathAst> binary(Kind kind, std::string op,
                                            std::unique_ptr<XPathAst> left,
                                            std::unique_ptr<XPathAst> right) {
        auto e = std::make_unique<XPathAst>();
        e->kind = kind;
        e->op = std::move(op);
        e->depth = std::max(left->depth, right->depth) + 1;
        // The nesting counter does not see a flat chain such as 1+1+1, whose loop runs at one
        // level while the tree grows, so the height is tested here.
        if (e->depth > XPathExpression::kMaxNesting)
            throw XPathError("expression nested too deeply");
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    std::unique_ptr<XPathAst> parseOr() {
        // Parentheses, predicates and function arguments all come back through this method, which
        // makes it the place to count their nesting.
        const Nest nest(*this);
        auto e = parseAnd();
        while (isOperatorName("or")) {
            take();
            e = binary(Kind::Or, "or", std::move(e), parseAnd());
        }
        return e;
    }
    std::unique_ptr<XPathAst> parseAnd() {
        auto e = parseEquality();
        while (isOperatorName("and")) {
            take();
            e = binary(Kind::And, "and", std::move(e), parseEquality());
        }
        return e;
    }
    std::unique_ptr<XPathAst> parseEquality() {
        auto e = parseRelational();
        while (isOp("=") || isOp("!=")) {
            const std::string op = take().text;
            e = binary(Kind::Compare, op, std::move(e), parseRelational());
        }
        return e;
    }
    // Chained comparisons group to the left: 3 > 2 > 1 is (3 > 2) > 1, where the inner result true
    // counts as 1, and 1 > 1 is false.
    std::unique_ptr<XPathAst> parseRelational() {
        auto e = parseAdditive();
        while (isOp("<") || isOp("<=") || isOp(">") || isOp(">=")) {
            const std::string op = take().text;
            e = binary(Kind::Compare, op, std::move(e), parseAdditive());
        }
        return e;
    }
    std::unique_ptr<XPathAst> parseAdditive() {
        auto e = parseMultiplicative();
        while (isOp("+") || isOp("-")) {
            const std::string op = take().text;
            e = binary(Kind::Arith, op, std::move(e), parseMultiplicative());
        }
        return e;
    }
    std::unique_ptr<XPathAst> parseMultiplicative() {
        auto e = parseUnary();
        // The star can be compared as an Op because the tokenizer has already told multiplication
        // from a name test.
        while (isOp("*") || isOperatorName("div") || isOperatorName("mod")) {
            const std::string op = take().text;
            e = binary(Kind::Arith, op, std::move(e), parseUnary());
        }
        return e;
    }
    // Minus binds tighter than "*" but looser than "|", so -a|b negates the number of the whole
    // union.
    std::unique_ptr<XPathAst> parseUnary() {
        if (isOp("-")) {
            // A row of minus signs recurses here directly without passing parseOr, so it needs its
            // own count.
            const Nest nest(*this);
            take();
            auto operand = parseUnary();
            auto e = std::make_unique<XPathAst>();
            e->kind = Kind::Negate;
            e->depth = operand->depth + 1;
            if (e->depth > XPathExpression::kMaxNesting)
                throw XPathError("expression nested too deeply");
            e->args.push_back(std::move(operand));
            return e;
        }
        return parseUnion();
    }
    // The operands are whole paths. Whether they really yield node-sets is checked during
    // evaluation, not here.
    std::unique_ptr<XPathAst> parseUnion() {
        auto e = parsePath();
        while (peek().type == Tok::Pipe) {
            take();
            e = binary(Kind::Union, "|", std::move(e), parsePath());
        }
        return e;
    }

    bool startsPrimary() const {
        const Token& t = peek();
        if (t.type == Tok::Literal || t.type == Tok::Number || t.type == Tok::LParen ||
            t.type == Tok::Dollar)
            return true;
        // A name before "(" is a function call, except for the four node types, which look like
        // calls but are node tests of a step.
        if (t.type == Tok::Name && !t.isOperatorName && peek(1).type == Tok::LParen)
            return !(t.text == "node" || t.text == "text" || t.text == "comment" ||
                     t.text == "processing-instruction");
        return false;
    }

    // Handles a plain primary, a filtered primary with optional steps, and absolute and relative
    // paths. In "(a)[1]//b" the parentheses become the filter, [1] its predicate, and "//b" the
    // steps.
    std::unique_ptr<XPathAst> parsePath() {
        auto path = std::make_unique<XPathAst>();
        path->kind = Kind::Path;
        if (startsPrimary()) {
            path->filter = parsePrimary();
            path->depth = path->filter->depth + 1;
            while (peek().type == Tok::LBracket)
                path->filterPredicates.push_back(parsePredicate(path->depth));
            if (peek().type != Tok::Slash && peek().type != Tok::DoubleSlash) {
                // A primary with nothing attached is returned without a Path around it, so a
                // number or string literal reaches the evaluator directly.
                if (path->filterPredicates.empty())
                    return std::move(path->filter);
                return path;
            }
        } else if (peek().type == Tok::Slash) {
            take();
            path->absolute = true;
            // "/" may stand alone for the top of the tree. A step is parsed only if the next token
            // can begin one, so "/ = 1" works too.
            if (!startsStep())
                return path;
        } else if (peek().type == Tok::DoubleSlash) {
            take();
            path->absolute = true;
            path->steps.push_back(descendantOrSelf());
        }
        if (path->filter == nullptr || peek().type == Tok::Slash ||
            peek().type == Tok::DoubleSlash) {
            if (path->filter != nullptr) {
                // After a filter the separator has not been taken yet. In the other two forms any
                // leading slashes are already gone and the next token starts the first step.
                if (take().type == Tok::DoubleSlash)
                    path->steps.push_back(descendantOrSelf());
            }
            path->steps.push_back(parseStep(path->depth));
            while (peek().type == Tok::Slash || peek().type == Tok::DoubleSlash) {
                // "//" inside a path stands for a step of its own, descendant-or-self::node(),
                // placed before the step that is written.
                if (take().type == Tok::DoubleSlash)
                    path->steps.push_back(descendantOrSelf());
                path->steps.push_back(parseStep(path->depth));
            }
        }
        joinDescendantSteps(path->steps);
        return path;
    }

    // Whether a predicate's value can depend on the position or the size of its context.
    static bool mayBePositional(const XPathAst& e) {
        switch (e.kind) {
        case Kind::Compare:
        case Kind::And:
        case Kind::Or:
        case Kind::Path:
        case Kind::Union:
            break;
        case Kind::Call:
            if (e.op == "not" || e.op == "boolean" || e.op == "contains" || e.op == "starts-with" ||
                e.op == "lang" || e.op == "true" || e.op == "false")
                break;
            // A call outside the list may return a number, as last() and count() do, and a
            // predicate with a numeric value selects by position.
            return true;
        default:
            return true;  // a number selects by position
        }
        // No position() or last() anywhere below; a nested path's own predicates have their own
        // context, but looking at them too only gives up the rewrite more often.
        std::vector<const XPathAst*> pending{&e};
        // A boolean result is not enough: [not(position() = 1)] has one and still depends on the
        // position, so the whole subtree is searched. An explicit stack replaces recursion.
        while (!pending.empty()) {
            const XPathAst* at = pending.back();
            pending.pop_back();
            if (at->kind == Kind::Call && (at->op == "position" || at->op == "last"))
                return true;
            for (const auto& arg : at->args)
                pending.push_back(arg.get());
            if (at->filter != nullptr)
                pending.push_back(at->filter.get());
            for (const auto& p : at->filterPredicates)
                pending.push_back(p.get());
            for (const Step& step : at->steps)
                for (const auto& p : step.predicates)
                    pending.push_back(p.get());
        }
        return false;
    }

    // "//name" is descendant-or-self::node()/child::name; with predicates that do not count
    // positions it selects what descendant::name selects, which one walk gives in document
    // order, instead of a step from every node of the document and a sort.
    static void joinDescendantSteps(std::vector<Step>& steps) {
        // The bound is written as i + 1 because steps may be empty, and size() - 1 would then wrap
        // around.
        for (std::size_t i = 0; i + 1 < steps.size();) {
            Step& first = steps[i];
            Step& second = steps[i + 1];
            bool joinable = first.axis == Axis::DescendantOrSelf && first.test == Test::AnyNode &&
                            first.predicates.empty() && second.axis == Axis::Child;
            // //a[1] must stay two steps: it means the first a below each parent, whereas
            // descendant::a[1] would be the first a of the whole walk.
            for (const auto& predicate : second.predicates)
                joinable = joinable && !mayBePositional(*predicate);
            if (!joinable) {
                ++i;
                continue;
            }
            // Changed before the erase, which moves the later steps down and leaves these
            // references naming other elements. The index stays, so the joined step is looked at
            // next.
            second.axis = Axis::Descendant;
            steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    static Step descendantOrSelf() {
        Step step;
        step.axis = Axis::DescendantOrSelf;
        step.test = Test::AnyNode;
        return step;
    }

    bool startsStep() const {
        const Token& t = peek();
        return t.type == Tok::Name || t.type == Tok::Star || t.type == Tok::At ||
               t.type == Tok::Dot || t.type == Tok::DotDot;
    }

    // Raises the depth of the owning path through the reference, since the predicate hangs below
    // that path and is evaluated recursively from it.
    std::unique_ptr<XPathAst> parsePredicate(int& depth) {
        const Nest nest(*this);
        expect(Tok::LBracket, "'['");
        auto e = parseOr();
        expect(Tok::RBracket, "']'");
        depth = std::max(depth, e->depth + 1);
        if (depth > XPathExpression::kMaxNesting)
            throw XPathError("expression nested too deeply");
        return e;
    }

    // The prefix xml is answered before the map is searched, so a caller's own entry for it has no
    // effect. An unknown prefix is an error when the expression is built, not when it is
    // evaluated.
    std::string resolvePrefix(const std::string& prefix) const {
        if (prefix == "xml")
            return kXmlNamespace;
        const auto it = m_namespaces.find(prefix);
        if (it == m_namespaces.end())
            throw XPathError("undefined namespace prefix '" + prefix + "'");
        return it->second;
    }

    Step parseStep(int& depth) {
        Step step;
        // The abbreviations "." and ".." keep the default node() test and return at once. They
        // take no predicates, so ".[1]" fails at the bracket.
        if (peek().type == Tok::Dot) {
            take();
            step.axis = Axis::Self;
            return step;
        }
        if (peek().type == Tok::DotDot) {
            take();
            step.axis = Axis::Parent;
            return step;
        }
        if (peek().type == Tok::At) {
            take();
            step.axis = Axis::Attribute;
        } else if (peek().type == Tok::Name && peek(1).type == Tok::ColonColon) {
            static const std::pair<const char*, Axis> kAxes[] = {
                {"ancestor", Axis::Ancestor},
                {"ancestor-or-self", Axis::AncestorOrSelf},
                {"attribute", Axis::Attribute},
                {"child", Axis::Child},
                {"descendant", Axis::Descendant},
                {"descendant-or-self", Axis::DescendantOrSelf},
                {"following", Axis::Following},
                {"following-sibling", Axis::FollowingSibling},
                {"namespace", Axis::Namespace},
                {"parent", Axis::Parent},
                {"preceding", Axis::Preceding},
                {"preceding-sibling", Axis::PrecedingSibling},
                {"self", Axis::Self}};
            const std::string name = take().text;
            // Drops the "::" that the condition above has already seen.
            take();
            bool found = false;
            for (const auto& [axisName, axis] : kAxes)
                if (name == axisName) {
                    step.axis = axis;
                    found = true;
                }
            if (!found)
                throw XPathError("unknown axis '" + name + "'");
        }
        // The node test.
        const Token t = take();
        if (t.type == Tok::Star) {
            step.test = Test::AnyName;
        } else if (t.type == Tok::Name && !t.isOperatorName) {
            // Only a following "(" makes these words node tests; without it "text" is an ordinary
            // element name.
            if (peek().type == Tok::LParen &&
                (t.text == "node" || t.text == "text" || t.text == "comment" ||
                 t.text == "processing-instruction")) {
                take();
                step.test = t.text == "node"      ? Test::AnyNode
                            : t.text == "text"    ? Test::Text
                            : t.text == "comment" ? Test::Comment
                                                  : Test::PI;
                // Only processing-instruction() may name a target. hasTarget tells an empty
                // target, which matches nothing by name, from no target at all.
                if (step.test == Test::PI && peek().type == Tok::Literal) {
                    step.local = take().text;
                    step.hasTarget = true;
                }
                expect(Tok::RParen, "')'");
            } else if (t.text.size() > 2 && t.text.compare(t.text.size() - 2, 2, ":*") == 0) {
                // The tokenizer delivers "p:*" as one name, so the prefix is what remains after
                // the last two characters are cut.
                step.test = Test::PrefixAny;
                step.uri = resolvePrefix(t.text.substr(0, t.text.size() - 2));
            } else {
                step.test = Test::Name;
                const std::string::size_type colon = t.text.find(':');
                if (colon == std::string::npos) {
                    // The URI stays empty even if the caller's map holds an entry for the empty
                    // prefix, so an unprefixed name test matches only nodes that are in no
                    // namespace.
                    step.local = t.text;
                } else {
                    step.uri = resolvePrefix(t.text.substr(0, colon));
                    step.local = t.text.substr(colon + 1);
                }
            }
        } else {
            throw XPathError("expected a step, found '" + describe(t) + "'");
        }
        // Predicates are kept in written order, which matters because each one renumbers what the
        // one before it left.
        while (peek().type == Tok::LBracket)
            step.predicates.push_back(parsePredicate(depth));
        return step;
    }

    std::unique_ptr<XPathAst> parsePrimary() {
        const Nest nest(*this);
        auto e = std::make_unique<XPathAst>();
        const Token t = take();
        switch (t.type) {
        case Tok::Literal:
            e->kind = Kind::Literal;
            e->literal = t.text;
            return e;
        case Tok::Number:
            e->kind = Kind::Number;
            e->number = t.number;
            return e;
        case Tok::Dollar:
            throw XPathError("no variables are bound" +
                             (peek().type == Tok::Name ? ": $" + peek().text : std::string()));
        case Tok::LParen: {
            // Parentheses leave no node of their own; the shape of the tree carries the grouping.
            auto inner = parseOr();
            expect(Tok::RParen, "')'");
            return inner;
        }
        case Tok::Name: {
            e->kind = Kind::Call;
            // Any name is accepted here. Unknown functions and wrong argument counts are reported
            // by the evaluator, and only if the call is reached.
            e->op = t.text;
            expect(Tok::LParen, "'('");
            if (peek().type != Tok::RParen) {
                e->args.push_back(parseOr());
                while (peek().type == Tok::Comma) {
                    take();
                    e->args.push_back(parseOr());
                }
            }
            expect(Tok::RParen, "')'");
            // Depth is one more than the deepest argument; a call without arguments keeps the
            // depth 1 of a leaf.
            for (const auto& arg : e->args)
                e->depth = std::max(e->depth, arg->depth + 1);
            return e;
        }
        default:
            throw XPathError("unexpected '" + describe(t) + "'");
        }
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    // Raised and lowered only by Nest, whose destructor restores it on every normal or early
    // return.
    int m_nesting = 0;
    const std::map<std::string, std::string>& m_namespaces;
};

// --- nodes ---------------------------------------------------------------------------------------

unsigned short typeOf(const XPathNode& n) { return n.isNamespace() ? 0 : n.node->getNodeType(); }

bool isText(unsigned short type) { return type == TEXT_NODE || type == CDATA_SECTION_NODE; }

// The DOM gives an attribute no parent node, so the way up from it leads through its owner
// element. An attribute that belongs to no element yields null and ends the climb.
Node* ownerOf(Node* node) {
    if (node->getNodeType() == ATTRIBUTE_NODE)
        return static_cast<Attr*>(node)->getOwnerElement();
    return node->getParentNode();
}

// A namespace node stores its element in node, so that element is already the parent.
Node* parentOf(const XPathNode& n) {
    if (n.isNamespace())
        return n.node;
    return ownerOf(n.node);
}

std::string localNameOf(Node* node) {
    const std::string& local = node->getLocalName();
    // A node may carry no separate local name, as when it was created without namespace support;
    // the part of the qualified name after the colon then serves, "b" for "a:b".
    if (!local.empty())
        return local;
    const std::string& name = node->getNodeName();
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string prefixOfNode(Node* node) {
    const std::string& name = node->getNodeName();
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

bool isDeclaration(Node* attr) {
    const std::string& name = attr->getNodeName();
    // The colon is part of the comparison, so an attribute called "xmlnsfoo" is not taken for a
    // declaration.
    return name == "xmlns" || name.compare(0, 6, "xmlns:") == 0;
}

// The attributes of an element as the language sees them: namespace declarations are no
// attributes there.
template <typename Visit>
void forEachAttribute(Node* element, Visit&& visit) {
    NamedNodeMap* map = element->getAttributes();
    if (map == nullptr)
        return;
    // Releases the map when the function is left, also when visit throws.
    struct Held {
        NamedNodeMap* map;
        ~Held() { map->release(); }
    } held{map};
    const std::uint32_t count = map->getLength();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Visit has no way to stop the loop; a caller that has seen enough must ignore the
        // remaining calls itself.
        Node* attr = map->item(i);
        if (attr != nullptr && !isDeclaration(attr))
            visit(attr);
    }
}

// The namespaces in scope on an element: the names its element and attribute names and those
// of its ancestors use, innermost first, and xml.
std::vector<std::shared_ptr<const XPathNamespace>> namespacesOf(Node* element) {
    std::vector<std::pair<std::string, std::string>> bindings;
    // The first binding of a prefix wins. As the walk goes outwards, an inner element hides what
    // its ancestors bind to the same prefix.
    auto add = [&](const std::string& prefix, const std::string& uri) {
        for (const auto& b : bindings)
            if (b.first == prefix)
                return;
        bindings.emplace_back(prefix, uri);
    };
    for (Node* e = element; e != nullptr && e->getNodeType() == ELEMENT_NODE;
         e = e->getParentNode()) {
        // An element without prefix or namespace records an empty default. That entry must be kept
        // during the walk, because it hides a default namespace bound further out, and it is
        // dropped only at the end.
        add(prefixOfNode(e), e->getNamespaceURI());
        forEachAttribute(e, [&](Node* attr) {
            const std::string prefix = prefixOfNode(attr);
            // An unprefixed attribute is in no namespace. Recording it would bind the empty prefix
            // to nothing and hide the real default namespace.
            if (!prefix.empty())
                add(prefix, attr->getNamespaceURI());
        });
    }
    add("xml", kXmlNamespace);
    std::vector<std::shared_ptr<const XPathNamespace>> result;
    for (auto& b : bindings)
        if (!b.second.empty())  // an empty default is no namespace node
            result.push_back(std::make_shared<const XPathNamespace>(
                XPathNamespace{element, std::move(b.first), std::move(b.second)}));
    return result;
}

// Document order: each node is numbered once per evaluation, in one walk of the tree; an
// element's namespace nodes share the slot after it, its attributes follow.
class DocumentOrder {
public:
    // Returns the place of the anchor and a rank within it, compared in that order. Equal keys
    // mean the same node to sortUnique, which is how duplicates are found.
    std::pair<std::uint64_t, std::uint64_t> key(const XPathNode& n) {
        Node* anchor = n.node;
        // The tree is numbered at the first request, so an expression that never has to sort does
        // not pay for the walk. A node from another tree starts a further walk.
        if (m_order.empty() || m_order.find(anchor) == m_order.end())
            build(anchor);
        const std::uint64_t at = m_order[anchor];
        if (!n.isNamespace())
            return {at, 0};
        // Namespace nodes of one element: ordered by prefix, which keeps them stable.
        std::uint64_t rank = 0;
        for (const char c : n.ns->prefix)
            rank = rank * 131 + static_cast<unsigned char>(c);
        // The rank comes from the prefix and not from the object's address, because namespacesOf
        // makes new objects on each call and two of them can stand for the same node.
        return {at + 1, rank + 1};
    }

private:
    void build(Node* from) {
        Node* root = from;
        while (Node* up = ownerOf(root))
            root = up;
        // Each numbered node uses two numbers, so four times the count lies beyond everything
        // given out and a second tree sorts after the first.
        std::uint64_t next = m_order.size() * 4 + 1;
        Node* node = root;
        while (node != nullptr) {
            m_order[node] = next;
            // Steps of two leave room for namespace nodes. If a document has 1 and its root
            // element 3, the element's namespace nodes use 4, its attributes 5 and 7, and its
            // first child 9.
            next += 2;
            if (node->getNodeType() == ELEMENT_NODE)
                forEachAttribute(node, [&](Node* attr) {
                    m_order[attr] = next;
                    next += 2;
                });
            if (Node* child = node->getFirstChild()) {
                node = child;
                continue;
            }
            // Climbs until a following sibling exists, stopping at the root so that the walk does
            // not leave the tree.
            while (node != root && node->getNextSibling() == nullptr)
                node = node->getParentNode();
            node = node == root ? nullptr : node->getNextSibling();
        }
    }

    std::unordered_map<const Node*, std::uint64_t> m_order;
};

}  // namespace

// For an element or document this joins the text and CDATA below it: <a>x<!--c--><b>y</b></a>
// gives "xy", since comments and processing instructions are passed over. Other nodes give their
// own value.
std::string stringValue(const XPathNode& n) {
    if (n.isNamespace())
        return n.ns->uri;
    Node* node = n.node;
    const unsigned short type = node->getNodeType();
    if (type != ELEMENT_NODE && type != DOCUMENT_NODE && type != DOCUMENT_FRAGMENT_NODE &&
        type != ENTITY_REFERENCE_NODE)
        return node->getNodeValue();
    std::string text;
    Node* at = node->getFirstChild();
    while (at != nullptr) {
        if (isText(at->getNodeType()))
            text += at->getNodeValue();
        if (Node* child = at->getFirstChild()) {
            at = child;
            continue;
        }
        // Goes up in a loop rather than by recursion, so a deeply nested document does not use up
        // the stack. Reaching the start node again ends the walk.
        while (at != node && at->getNextSibling() == nullptr)
            at = at->getParentNode();
        at = at == node ? nullptr : at->getNextSibling();
    }
    return text;
}

std::string numberToString(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would otherwise be printed as "-0".
    if (value == 0)
        return "0";
    // Below 1e15 a whole number is exact in a double, so it can be printed directly. Larger ones
    // go through the digit search and are filled up with zeros.
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // The shortest digits that read back as the same number, then written without exponent.
    char buffer[40];
    // Tries 1 digit, then 2, and so on. A double needs at most 17 significant digits to read back
    // unchanged, so the loop ends with a usable text. This gives "0.1" instead of a long tail of
    // digits.
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    std::string text = buffer;
    const bool negative = text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const std::string::size_type e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // From here the number is a plain row of digits with the point after the first one, moved by
    // the exponent.
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string out;
    if (exponent < 0) {
        // 0.00125 is printed as 1.25e-03: the digits 125 follow two zeros after the point.
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        // The digits end before the units place, so zeros fill the gap: 1e+20 is the digit 1 and
        // twenty zeros.
        out = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // The point falls inside the digits: 1.235e+02 becomes "123" and "5", joined as 123.5.
        out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return negative ? "-" + out : out;
}

namespace {

// Checks the form before calling strtod, which alone would also take "+1", "1e3", "0x10" or "inf".
// Here those give NaN; white space around the number is allowed.
double stringToNumber(const std::string& s) {
    std::size_t i = 0;
    auto space = [&](std::size_t at) {
        return s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r';
    };
    while (i < s.size() && space(i))
        ++i;
    const std::size_t start = i;
    if (i < s.size() && s[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    const std::size_t end = i;
    while (i < s.size() && space(i))
        ++i;
    // Without a digit, as in "", "-" or ".", or with anything left over, as in "1 2", the text is
    // not a number.
    if (digits == 0 || i != s.size())
        return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(s.substr(start, end - start).c_str(), nullptr);
}

}  // namespace

// Of a node-set only the first node counts, and an empty set gives the empty string. toNumber
// builds on this, so an empty set becomes NaN as a number.
std::string toString(const XPathValue& v) {
    switch (v.type) {
    case XPathValue::NodeSet:
        return v.nodes.empty() ? std::string() : stringValue(v.nodes[0]);
    case XPathValue::Number:
        return numberToString(v.number);
    case XPathValue::String:
        return v.string;
    case XPathValue::Boolean:
        return v.boolean ? "true" : "false";
    }
    return std::string();
}

double toNumber(const XPathValue& v) {
    switch (v.type) {
    case XPathValue::Number:
        return v.number;
    case XPathValue::Boolean:
        return v.boolean ? 1 : 0;
    default:
        return stringToNumber(toString(v));
    }
}

// A string is judged by its length, not its meaning: "false" and "0" are both true.
bool toBoolean(const XPathValue& v) {
    switch (v.type) {
    case XPathValue::NodeSet:
        return !v.nodes.empty();
    case XPathValue::Number:
        return v.number != 0 && !std::isnan(v.number);
    case XPathValue::String:
        return !v.string.empty();
    case XPathValue::Boolean:
        return v.boolean;
    }
    return false;
}

namespace {

XPathValue numberValue(double d) {
    XPathValue v;
    v.type = XPathValue::Number;
    v.number = d;
    return v;
}
// Wraps a finished string as a value; it is stringValue that reads the text of a node.
XPathValue stringValueOf(std::string s) {
    XPathValue v;
    v.type = XPathValue::String;
    v.string = std::move(s);
    return v;
}
XPathValue booleanValue(bool b) {
    XPathValue v;
    v.type = XPathValue::Boolean;
    v.boolean = b;
    return v;
}

// UTF-8 characters: the string functions count and cut by character, not by byte.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        // The lead byte tells the length, so C3 A9 is one character of two bytes. A stray
        // continuation byte counts as one character by itself.
        std::size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // A sequence cut off by the end of the string is taken as far as it goes. Joining the
        // pieces therefore gives back the input.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2. NaN, infinities and
// zeros are returned as they are.
double roundHalfUp(double d) {
    if (std::isnan(d) || std::isinf(d) || d == 0)
        return d;
    // Adding 0.5 and taking the floor would give positive zero here. The sign matters to a later
    // division, where 1 div -0 is negative infinity.
    if (d < 0 && d >= -0.5)
        return -0.0;
    return std::floor(d + 0.5);
}

// With NaN on either side only "!=" holds. The last return serves ">=", the one operator left.
bool compareNumbers(const std::string& op, double a, double b) {
    if (op == "=")
        return a == b;
    if (op == "!=")
        return a != b;
    if (op == "<")
        return a < b;
    if (op == "<=")
        return a <= b;
    if (op == ">")
        return a > b;
    return a >= b;
}

// Neither side may be a node-set here; compare has resolved those before.
bool compareAtoms(const std::string& op, const XPathValue& a, const XPathValue& b) {
    if (op == "=" || op == "!=") {
        bool equal;
        // The order of these tests is the rule: a boolean decides before a number and a number
        // before a string. "1.0" = 1 is true as numbers, while "1.0" = "1" is false as strings.
        if (a.type == XPathValue::Boolean || b.type == XPathValue::Boolean)
            equal = toBoolean(a) == toBoolean(b);
        else if (a.type == XPathValue::Number || b.type == XPathValue::Number)
            equal = toNumber(a) == toNumber(b);
        else
            equal = toString(a) == toString(b);
        return op == "=" ? equal : !equal;
    }
    return compareNumbers(op, toNumber(a), toNumber(b));
}

class Evaluator {
public:
    // Evaluates a subtree for one context: the node, its position counted from 1, and the size of
    // the set it was taken from. Operands share the context of their operator; applyPredicates
    // sets a new one for each node it tests.
    XPathValue eval(const XPathAst& e, const XPathNode& context, std::size_t position,
                    std::size_t size) {
        switch (e.kind) {
        case Kind::Literal:
            return stringValueOf(e.literal);
        case Kind::Number:
            return numberValue(e.number);
        case Kind::Or:
            // The right side is evaluated only when the left leaves the result open, so an error
            // in it, such as an unknown function, may go unnoticed.
            return booleanValue(toBoolean(eval(*e.args[0], context, position, size)) ||
                                toBoolean(eval(*e.args[1], context, position, size)));
        case Kind::And:
            return booleanValue(toBoolean(eval(*e.args[0], context, position, size)) &&
                                toBoolean(eval(*e.args[1], context, position, size)));
        case Kind::Compare:
            return booleanValue(compare(e.op, eval(*e.args[0], context, position, size),
                                        eval(*e.args[1], context, position, size)));
        case Kind::Arith: {
            const double a = toNumber(eval(*e.args[0], context, position, size));
            const double b = toNumber(eval(*e.args[1], context, position, size));
            if (e.op == "+")
                return numberValue(a + b);
            if (e.op == "-")
                return numberValue(a - b);
            if (e.op == "*")
                return numberValue(a * b);
            if (e.op == "div")
                return numberValue(a / b);
            // The remaining operator is mod. Its result takes the sign of the left operand: -5 mod
            // 2 is -1.
            return numberValue(std::fmod(a, b));
        }
        case Kind::Negate:
            return numberValue(-toNumber(eval(*e.args[0], context, position, size)));
        case Kind::Union: {
            XPathValue a = eval(*e.args[0], context, position, size);
            XPathValue b = eval(*e.args[1], context, position, size);
            if (a.type != XPathValue::NodeSet || b.type != XPathValue::NodeSet)
                throw XPathError("'|' joins node-sets only");
            a.nodes.insert(a.nodes.end(), b.nodes.begin(), b.nodes.end());
            // Both sides may have selected the same node, and the appended nodes of the right side
            // may come earlier in the document.
            sortUnique(a.nodes);
            return a;
        }
        case Kind::Call:
            return call(e, context, position, size);
        case Kind::Path:
            return path(e, context, position, size);
        }
        throw XPathError("unknown expression");
    }

private:
    // Puts nodes into document order and removes repeats. Fewer than two nodes need neither, which
    // also avoids numbering the tree.
    void sortUnique(std::vector<XPathNode>& nodes) {
        if (nodes.size() < 2)
            return;
        // The keys are computed once per node instead of in each comparison. The index beside them
        // leads back to the node after sorting.
        std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::size_t>> keys;
        keys.reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            keys.emplace_back(m_order.key(nodes[i]), i);
        std::sort(keys.begin(), keys.end());
        std::vector<XPathNode> sorted;
        sorted.reserve(nodes.size());
        // Equal keys stand next to each other after the sort, so comparing with the predecessor
        // finds the repeats, and each kept node is moved just once.
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (i == 0 || keys[i].first != keys[i - 1].first)
                sorted.push_back(std::move(nodes[keys[i].second]));
        nodes.swap(sorted);
    }

    // A comparison with a node-set holds if at least one node satisfies it. So a = b and a != b
    // can both be true for the same sets, and with an empty set both are false unless the other
    // side is a boolean.
    bool compare(const std::string& op, const XPathValue& a, const XPathValue& b) {
        const bool aSet = a.type == XPathValue::NodeSet;
        const bool bSet = b.type == XPathValue::NodeSet;
        if (aSet && bSet) {
            // The right-hand texts are collected once, because reading a string value may walk a
            // whole subtree and each is needed for every node on the left.
            std::vector<std::string> right;
            for (const XPathNode& n : b.nodes)
                right.push_back(stringValue(n));
            for (const XPathNode& n : a.nodes) {
                const std::string left = stringValue(n);
                for (const std::string& r : right) {
                    if (op == "=" || op == "!=") {
                        if ((left == r) == (op == "="))
                            return true;
                    } else if (compareNumbers(op, stringToNumber(left), stringToNumber(r))) {
                        return true;
                    }
                }
            }
            return false;
        }
        if (aSet || bSet) {
            const XPathValue& set = aSet ? a : b;
            const XPathValue& other = aSet ? b : a;
            // Against a boolean the set counts as a whole, true if it has nodes, and its contents
            // are not read.
            if (other.type == XPathValue::Boolean) {
                const XPathValue truth = booleanValue(!set.nodes.empty());
                return aSet ? compareAtoms(op, truth, b) : compareAtoms(op, a, truth);
            }
            for (const XPathNode& n : set.nodes) {
                XPathValue atom = stringValueOf(stringValue(n));
                if (other.type == XPathValue::Number)
                    atom = numberValue(stringToNumber(atom.string));
                // The operands keep their written sides, since 3 < set and set < 3 are different
                // questions.
                if (aSet ? compareAtoms(op, atom, other) : compareAtoms(op, other, atom))
                    return true;
            }
            return false;
        }
        return compareAtoms(op, a, b);
    }

    // --- axes ---

    static bool matches(const Step& step, const XPathNode& n) {
        // A namespace node has the type 0, which is no DOM node type, so the text, comment and
        // processing instruction tests reject it before looking at its node.
        const unsigned short type = typeOf(n);
        switch (step.test) {
        case Test::AnyNode:
            return true;
        case Test::Text:
            return isText(type);
        case Test::Comment:
            return type == COMMENT_NODE;
        case Test::PI:
            return type == PROCESSING_INSTRUCTION_NODE &&
                   (!step.hasTarget || n.node->getNodeName() == step.local);
        default:
            break;
        }
        // Name tests look at the axis's principal node type only.
        const bool principal = step.axis == Axis::Attribute   ? type == ATTRIBUTE_NODE
                               : step.axis == Axis::Namespace ? n.isNamespace()
                                                              : type == ELEMENT_NODE;
        if (!principal)
            return false;
        // The name of a namespace node is its prefix, and it has no namespace itself, so a
        // prefixed test does not match it.
        if (n.isNamespace())
            return step.test == Test::AnyName ||
                   (step.test == Test::Name && step.uri.empty() && n.ns->prefix == step.local);
        if (step.test == Test::AnyName)
            return true;
        // URIs are compared, not prefixes, so the document may use other prefixes for a namespace
        // than the expression does.
        if (n.node->getNamespaceURI() != step.uri)
            return false;
        return step.test == Test::PrefixAny || localNameOf(n.node) == step.local;
    }

    // Calls visit for each node of the axis in the axis's own order (reverse axes nearest
    // first) until it returns false; all walks are loops, whatever the depth of the document.
    template <typename Visit>
    void walkAxis(Axis axis, const XPathNode& context, Visit&& visit) {
        Node* node = context.node;
        // Attributes and namespace nodes have no children or siblings in XPath. The DOM may hang
        // text nodes below an attribute, so those axes have to be closed explicitly.
        const bool special = context.isNamespace() || node->getNodeType() == ATTRIBUTE_NODE;
        auto plain = [](Node* n) {
            return XPathNode{n, nullptr};
        };
        switch (axis) {
        case Axis::Self:
            visit(context);
            return;
        case Axis::Child:
            if (special)
                return;
            for (Node* c = node->getFirstChild(); c != nullptr; c = c->getNextSibling())
                if (!visit(plain(c)))
                    return;
            return;
        case Axis::DescendantOrSelf:
            if (!visit(context))
                return;
            [[fallthrough]];
        case Axis::Descendant:
            // Tested after the start node has been visited: on descendant-or-self an attribute
            // still yields itself, but nothing below.
            if (special)
                return;
            descendants(node, visit);
            return;
        case Axis::Parent:
            if (Node* p = parentOf(context))
                visit(plain(p));
            return;
        case Axis::AncestorOrSelf:
            if (!visit(context))
                return;
            [[fallthrough]];
        case Axis::Ancestor:
            // Goes up through ownerOf, so the element that carries an attribute is its first
            // ancestor.
            for (Node* p = parentOf(context); p != nullptr; p = ownerOf(p))
                if (!visit(plain(p)))
                    return;
            return;
        case Axis::FollowingSibling:
            if (special)
                return;
            for (Node* s = node->getNextSibling(); s != nullptr; s = s->getNextSibling())
                if (!visit(plain(s)))
                    return;
            return;
        case Axis::PrecedingSibling:
            if (special)
                return;
            for (Node* s = node->getPreviousSibling(); s != nullptr; s = s->getPreviousSibling())
                if (!visit(plain(s)))
                    return;
            return;
        case Axis::Attribute:
            if (!special && node->getNodeType() == ELEMENT_NODE) {
                bool more = true;
                // forEachAttribute cannot be stopped, so once visit has returned false the flag
                // keeps it from being called again.
                forEachAttribute(node, [&](Node* a) { more = more && visit(plain(a)); });
            }
            return;
        case Axis::Namespace:
            if (!special && node->getNodeType() == ELEMENT_NODE)
                for (auto& ns : namespacesOf(node))
                    if (!visit(XPathNode{node, ns}))
                        return;
            return;
        case Axis::Following: {
            // From an attribute or a namespace node, what follows its element's content.
            Node* at = special ? parentOf(context) : node;
            while (at != nullptr) {
                // Climbs to the nearest node with a following sibling, then visits that sibling
                // and its subtree. In <r><a><b/></a><c><d/></c></r>, starting from b, the climb
                // ends at a, and c and d are visited.
                Node* up = at;
                while (up != nullptr && up->getNextSibling() == nullptr)
                    up = up->getParentNode();
                if (up == nullptr)
                    return;
                at = up->getNextSibling();
                if (!visit(plain(at)) || !descendants(at, visit))
                    return;
            }
            return;
        }
        case Axis::Preceding: {
            Node* at = special ? parentOf(context) : node;
            // Reverse document order, leaving out the ancestors of the start.
            std::unordered_map<const Node*, bool> ancestors;
            // The start node is in the map too. All nodes in it are passed on the way up but not
            // visited.
            for (Node* p = at; p != nullptr; p = p->getParentNode())
                ancestors[p] = true;
            while (at != nullptr) {
                if (Node* prev = at->getPreviousSibling()) {
                    at = prev;
                    // The last and deepest node of a preceding subtree comes first in reverse
                    // order. In <r><a><b/></a><c/></r>, starting from c, this goes to b, and a
                    // follows on the way up.
                    while (Node* last = at->getLastChild())
                        at = last;
                    if (!visit(plain(at)))
                        return;
                    continue;
                }
                at = at->getParentNode();
                if (at != nullptr && ancestors.count(at) == 0 && !visit(plain(at)))
                    return;
            }
            return;
        }
        }
    }

    template <typename Visit>
    static bool descendants(Node* root, Visit&& visit) {
        // Visits the subtree in document order without root itself. The result tells the following
        // axis whether visit asked to stop, so that it does not go on with the next sibling.
        Node* at = root->getFirstChild();
        while (at != nullptr) {
            if (!visit(XPathNode{at, nullptr}))
                return false;
            if (Node* child = at->getFirstChild()) {
                at = child;
                continue;
            }
            while (at != root && at->getNextSibling() == nullptr)
                at = at->getParentNode();
            at = at == root ? nullptr : at->getNextSibling();
        }
        return true;
    }

    // These axes deliver the nearest node first. Predicates count in that order, and path turns
    // the result round afterwards.
    static bool isReverse(Axis axis) {
        return axis == Axis::Ancestor || axis == Axis::AncestorOrSelf || axis == Axis::Preceding ||
               axis == Axis::PrecedingSibling;
    }

    std::vector<XPathNode> applyPredicates(std::vector<XPathNode> nodes,
                                           const std::vector<std::unique_ptr<XPathAst>>& preds) {
        for (const auto& predicate : preds) {
            std::vector<XPathNode> kept;
            // Each predicate counts what the one before it left. In a[2][1] with three nodes, [2]
            // keeps the second, which is then number 1, so [1] keeps it as well.
            const std::size_t size = nodes.size();
            for (std::size_t i = 0; i < size; ++i) {
                const XPathValue v = eval(*predicate, nodes[i], i + 1, size);
                // A number is compared with the position instead of being tested for truth, so
                // [last()] keeps the last node, and [1.5] or NaN keeps none.
                const bool keep = v.type == XPathValue::Number
                                      ? v.number == static_cast<double>(i + 1)
                                      : toBoolean(v);
                if (keep)
                    kept.push_back(std::move(nodes[i]));
            }
            nodes.swap(kept);
        }
        return nodes;
    }

    XPathValue path(const XPathAst& e, const XPathNode& context, std::size_t position,
                    std::size_t size) {
        // Runs the path as a pipeline: a start set from the filter, the top of the tree or the
        // context node, then one new set per step built from the nodes of the set before.
        XPathValue current;
        if (e.filter != nullptr) {
            current = eval(*e.filter, context, position, size);
            if (current.type != XPathValue::NodeSet) {
                if (e.filterPredicates.empty() && e.steps.empty())
                    return current;
                throw XPathError("a predicate or a step needs a node-set");
            }
            // The filter's set is numbered as a whole before any step starts from it, which makes
            // (//a)[1] a single node.
            current.nodes = applyPredicates(std::move(current.nodes), e.filterPredicates);
        } else if (e.absolute) {
            Node* root = context.node;
            // The climb ends at the topmost node, which for a detached subtree is not a document.
            while (Node* up = ownerOf(root))
                root = up;
            current.nodes.push_back(XPathNode{root, nullptr});
        } else {
            current.nodes.push_back(context);
        }
        for (const Step& step : e.steps) {
            std::vector<XPathNode> next;
            const bool single = current.nodes.size() == 1;
            // A first predicate [N] needs no more than N nodes of the axis.
            std::size_t limit = static_cast<std::size_t>(-1);
            if (!step.predicates.empty() && step.predicates[0]->kind == Kind::Number) {
                const double wanted = step.predicates[0]->number;
                // [3] stops the walk after three matches. [0] and [1.5] can match no position, so
                // the limit 0 skips the walk altogether. Later predicates are unaffected, as they
                // see only what the first one kept.
                limit = wanted >= 1 && wanted == std::floor(wanted) && wanted < 1e15
                            ? static_cast<std::size_t>(wanted)
                            : 0;
            }
            for (const XPathNode& from : current.nodes) {
                std::vector<XPathNode> selected;
                if (limit > 0)
                    walkAxis(step.axis, from, [&](const XPathNode& n) {
                        if (matches(step, n))
                            selected.push_back(n);
                        // Counted after the node test, so the limit applies to matching nodes and
                        // not to every node on the axis.
                        return selected.size() < limit;
                    });
                // Applied separately for each start node and before the order is turned, so
                // ancestor::*[1] is the nearest ancestor element and a[1] the first a of each
                // parent.
                selected = applyPredicates(std::move(selected), step.predicates);
                if (isReverse(step.axis))
                    std::reverse(selected.begin(), selected.end());
                next.insert(next.end(), std::make_move_iterator(selected.begin()),
                            std::make_move_iterator(selected.end()));
            }
            // One context node on a forward axis gives document order already.
            if (!single || isReverse(step.axis))
                sortUnique(next);
            // The next step starts from this set, so repeats left in it would multiply the work
            // and the results.
            current.nodes.swap(next);
        }
        return current;
    }

    // --- functions ---

    XPathValue arg(const XPathAst& e, std::size_t i, const XPathNode& c, std::size_t p,
                   std::size_t s) {
        return eval(*e.args[i], c, p, s);
    }
    std::string stringArg(const XPathAst& e, std::size_t i, const XPathNode& c, std::size_t p,
                          std::size_t s) {
        return toString(arg(e, i, c, p, s));
    }
    // For functions that work on the nodes themselves; other types are refused because XPath has
    // no conversion into a node-set.
    XPathValue nodeSetArg(const XPathAst& e, std::size_t i, const XPathNode& c, std::size_t p,
                          std::size_t s) {
        XPathValue v = arg(e, i, c, p, s);
        if (v.type != XPathValue::NodeSet)
            throw XPathError(e.op + "() needs a node-set");
        return v;
    }

    static void arity(const XPathAst& e, std::size_t low, std::size_t high) {
        if (e.args.size() < low || e.args.size() > high)
            throw XPathError("wrong number of arguments to " + e.op + "()");
    }

    // Finds the function by name on each call. Since the parser accepts any name, this is where
    // unknown functions and wrong argument counts are reported, and only for calls that are
    // evaluated.
    XPathValue call(const XPathAst& e, const XPathNode& c, std::size_t p, std::size_t s) {
        const std::string& f = e.op;
        const std::size_t n = e.args.size();
        if (f == "last") {
            arity(e, 0, 0);
            return numberValue(static_cast<double>(s));
        }
        if (f == "position") {
            arity(e, 0, 0);
            return numberValue(static_cast<double>(p));
        }
        if (f == "count") {
            arity(e, 1, 1);
            return numberValue(static_cast<double>(nodeSetArg(e, 0, c, p, s).nodes.size()));
        }
        if (f == "id") {
            // The object model keeps no attribute types, so no attribute is an ID.
            arity(e, 1, 1);
            // The argument is evaluated although its value is not used, so an error inside it is
            // still reported.
            arg(e, 0, c, p, s);
            return XPathValue{};
        }
        if (f == "local-name" || f == "namespace-uri" || f == "name") {
            arity(e, 0, 1);
            // Without an argument these functions describe the context node; with one, the first
            // node of the set.
            XPathNode node = c;
            if (n == 1) {
                const XPathValue set = nodeSetArg(e, 0, c, p, s);
                if (set.nodes.empty())
                    return stringValueOf(std::string());
                node = set.nodes[0];
            }
            return stringValueOf(nameOf(f, node));
        }
        if (f == "string") {
            arity(e, 0, 1);
            return stringValueOf(n == 0 ? stringValue(c) : stringArg(e, 0, c, p, s));
        }
        if (f == "concat") {
            if (n < 2)
                throw XPathError("concat() needs two arguments or more");
            std::string out;
            for (std::size_t i = 0; i < n; ++i)
                out += stringArg(e, i, c, p, s);
            return stringValueOf(out);
        }
        if (f == "starts-with" || f == "contains" || f == "substring-before" ||
            f == "substring-after") {
            arity(e, 2, 2);
            const std::string a = stringArg(e, 0, c, p, s);
            const std::string b = stringArg(e, 1, c, p, s);
            // An empty second string is found at 0, so contains() is true, substring-before()
            // gives "" and substring-after() the whole text.
            const std::string::size_type at = a.find(b);
            if (f == "starts-with")
                return booleanValue(a.compare(0, b.size(), b) == 0);
            if (f == "contains")
                return booleanValue(at != std::string::npos);
            if (at == std::string::npos)
                return stringValueOf(std::string());
            // For "key=value" and "=", the position is 3: the part before is "key", and skipping
            // the separator leaves "value".
            return stringValueOf(f == "substring-before" ? a.substr(0, at)
                                                         : a.substr(at + b.size()));
        }
        if (f == "substring") {
            arity(e, 2, 3);
            const std::vector<std::string> chars = characters(stringArg(e, 0, c, p, s));
            // Start and length are rounded separately and may lie outside the text.
            // substring("abcde", 0, 3) runs from 0 up to but not including 3 and gives "ab", as
            // there is no character at 0.
            const double start = roundHalfUp(toNumber(arg(e, 1, c, p, s)));
            const double end = n == 3 ? start + roundHalfUp(toNumber(arg(e, 2, c, p, s)))
                                      : std::numeric_limits<double>::infinity();
            std::string out;
            for (std::size_t i = 0; i < chars.size(); ++i) {
                // Compared as doubles so that infinities work. A NaN bound makes the test false
                // for each character and the result empty.
                const double position = static_cast<double>(i + 1);
                if (position >= start && position < end)
                    out += chars[i];
            }
            return stringValueOf(out);
        }
        if (f == "string-length") {
            arity(e, 0, 1);
            const std::string text = n == 0 ? stringValue(c) : stringArg(e, 0, c, p, s);
            return numberValue(static_cast<double>(characters(text).size()));
        }
        if (f == "normalize-space") {
            arity(e, 0, 1);
            const std::string text = n == 0 ? stringValue(c) : stringArg(e, 0, c, p, s);
            std::string out;
            bool gap = false;
            for (const char ch : text) {
                if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
                    // White space is only remembered, and just after some output, so none appears
                    // at the front. It is written when another character follows, so none appears
                    // at the end: "  a  b " gives "a b".
                    gap = !out.empty();
                    continue;
                }
                if (gap)
                    out += ' ';
                gap = false;
                out += ch;
            }
            return stringValueOf(out);
        }
        if (f == "translate") {
            arity(e, 3, 3);
            const std::vector<std::string> text = characters(stringArg(e, 0, c, p, s));
            const std::vector<std::string> from = characters(stringArg(e, 1, c, p, s));
            const std::vector<std::string> to = characters(stringArg(e, 2, c, p, s));
            std::string out;
            for (const std::string& ch : text) {
                // The first occurrence in the second string decides, and later repeats have no
                // effect.
                const auto it = std::find(from.begin(), from.end(), ch);
                if (it == from.end())
                    out += ch;
                else if (static_cast<std::size_t>(it - from.begin()) < to.size())
                    out += to[static_cast<std::size_t>(it - from.begin())];
            }
            return stringValueOf(out);
        }
        if (f == "boolean") {
            arity(e, 1, 1);
            return booleanValue(toBoolean(arg(e, 0, c, p, s)));
        }
        if (f == "not") {
            arity(e, 1, 1);
            return booleanValue(!toBoolean(arg(e, 0, c, p, s)));
        }
        if (f == "true") {
            arity(e, 0, 0);
            return booleanValue(true);
        }
        if (f == "false") {
            arity(e, 0, 0);
            return booleanValue(false);
        }
        if (f == "lang") {
            arity(e, 1, 1);
            std::string wanted = stringArg(e, 0, c, p, s);
            return booleanValue(langMatches(c, wanted));
        }
        if (f == "number") {
            arity(e, 0, 1);
            return numberValue(n == 0 ? stringToNumber(stringValue(c))
                                      : toNumber(arg(e, 0, c, p, s)));
        }
        if (f == "sum") {
            arity(e, 1, 1);
            // An empty set sums to 0, while one node that is no number makes the whole sum NaN.
            double total = 0;
            for (const XPathNode& node : nodeSetArg(e, 0, c, p, s).nodes)
                total += stringToNumber(stringValue(node));
            return numberValue(total);
        }
        if (f == "floor") {
            arity(e, 1, 1);
            return numberValue(std::floor(toNumber(arg(e, 0, c, p, s))));
        }
        if (f == "ceiling") {
            arity(e, 1, 1);
            return numberValue(std::ceil(toNumber(arg(e, 0, c, p, s))));
        }
        if (f == "round") {
            arity(e, 1, 1);
            return numberValue(roundHalfUp(toNumber(arg(e, 0, c, p, s))));
        }
        throw XPathError("unknown function " + f + "()");
    }

    static std::string nameOf(const std::string& f, const XPathNode& node) {
        // Both name() and local-name() give the prefix of a namespace node. The URI it stands for
        // is its string value, not its namespace-uri().
        if (node.isNamespace())
            return f == "namespace-uri" ? std::string() : node.ns->prefix;
        const unsigned short type = node.node->getNodeType();
        // The name of a processing instruction is its target, which belongs to no namespace.
        if (type == PROCESSING_INSTRUCTION_NODE)
            return f == "namespace-uri" ? std::string() : node.node->getNodeName();
        // Text, comments and the document have no name in XPath, although the DOM reports names
        // such as "#text" for them.
        if (type != ELEMENT_NODE && type != ATTRIBUTE_NODE)
            return std::string();
        if (f == "namespace-uri")
            return node.node->getNamespaceURI();
        if (f == "local-name")
            return localNameOf(node.node);
        return node.node->getNodeName();
    }

    static bool langMatches(const XPathNode& context, std::string wanted) {
        Node* at = context.node;
        if (at->getNodeType() == ATTRIBUTE_NODE)
            at = ownerOf(at);
        auto lower = [](std::string s) {
            for (char& ch : s)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return s;
        };
        // Both tags are put in lower case before comparing, because language tags do not depend on
        // case.
        wanted = lower(wanted);
        for (; at != nullptr && at->getNodeType() == ELEMENT_NODE; at = at->getParentNode()) {
            std::string lang;
            bool found = false;
            forEachAttribute(at, [&](Node* attr) {
                if (attr->getNodeName() == "xml:lang") {
                    lang = attr->getNodeValue();
                    found = true;
                }
            });
            if (found) {
                lang = lower(lang);
                // The nearest xml:lang decides even if it does not match, so an outer one is not
                // asked. "en" matches "en" and "en-GB" but not "eng", since a hyphen must follow
                // the prefix.
                return lang == wanted ||
                       (lang.size() > wanted.size() &&
                        lang.compare(0, wanted.size(), wanted) == 0 && lang[wanted.size()] == '-');
            }
        }
        return false;
    }

    // Kept for the whole evaluation, so the sorts of different steps and predicates share one
    // numbering.
    DocumentOrder m_order;
};

}  // namespace

XPathExpression::XPathExpression(const std::string& text,
                                 std::map<std::string, std::string> namespaces)
    : m_namespaces(std::move(namespaces)) {
    // Reads the member and not the parameter, which has been moved from. Syntax errors and
    // undefined prefixes are thrown from this constructor, so an object that exists holds a
    // complete tree.
    Parser parser(text, m_namespaces);
    m_root = parser.parseAll();
}

// Defined here because XPathAst is complete only in this source, and destroying the tree needs the
// full type.
XPathExpression::~XPathExpression() = default;

XPathValue XPathExpression::evaluate(Node* context) const {
    if (context == nullptr)
        throw XPathError("no context node");
    // A new evaluator for each call starts with an empty numbering, so changes to the document
    // between two evaluations are seen.
    Evaluator evaluator;
    // The outermost context is a set of one node, so position() and last() both give 1 outside
    // predicates.
    return evaluator.eval(*m_root, XPathNode{context, nullptr}, 1, 1);
}

}  // namespace Tessel::XML
