// bench/Inputs.cpp
#include "Inputs.h"

#include <cstdint>
#include <cstdio>

namespace Tessel::Bench {

namespace {

// A small linear congruential generator: the same sequence on every platform and run.
class Random {
public:
    // The start value fixes the whole sequence, so each document function makes its own generator
    // and its output does not depend on which others ran before.
    explicit Random(std::uint32_t start) : m_state(start) {}
    std::uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^32, which this step relies on. From a start of 31 the
        // state becomes 1065504498, and the shift below returns 4162126.
        m_state = m_state * 1664525u + 1013904223u;
        // Dropping the low eight bits, the least random ones in a generator of this kind, leaves
        // results from 0 to 16777215.
        return m_state >> 8;
    }
    // The bound must not be zero. Bounds above 16777216 would never be filled, and the remainder
    // slightly favours small values when the bound does not divide that range evenly.
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }

private:
    std::uint32_t m_state;
};

// The words are plain lower-case letters, so they can go into text, attribute values and CDATA
// without escaping. Adding, removing or reordering words changes the generated documents.
const char* const kWords[] = {
    "lorem",     "ipsum",   "dolor",     "sit",          "amet",    "consectetur", "adipiscing",
    "elit",      "sed",     "do",        "eiusmod",      "tempor",  "incididunt",  "ut",
    "labore",    "et",      "dolore",    "magna",        "aliqua",  "enim",        "minim",
    "veniam",    "quis",    "nostrud",   "exercitation", "ullamco", "laboris",     "nisi",
    "aliquip",   "commodo", "consequat", "duis",         "aute",    "irure",       "reprehenderit",
    "voluptate", "velit"};
// Taken from the array itself, so the bound passed to below() follows the list; it is 37 now.
constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

// Separates words with single spaces and leaves none at either end; a count of zero appends
// nothing. With a start of 31 the first draw is 4162126 % 37 = 33, which picks "irure".
void appendWords(std::string& out, Random& random, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ' ';
        out += kWords[random.below(kWordCount)];
    }
}

// Writes plain decimal without padding. Callers that need a fixed width choose a range with a
// constant number of digits or format with snprintf instead.
void appendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

}  // namespace

std::size_t scaled(std::size_t count, double scale) {
    // The conversion cuts off the fraction: 100000 at scale 0.000001 gives 0.1, then 0, and the
    // next line lifts it to 1. The scale must not be negative or so large that the product leaves
    // the range of size_t.
    const auto n = static_cast<std::size_t>(static_cast<double>(count) * scale);
    return n > 0 ? n : 1;
}

std::string recordsDocument(double scale) {
    static const char* const kTypes[] = {"retail", "wholesale", "online", "partner"};
    static const char* const kCurrencies[] = {"EUR", "USD", "GBP", "CHF"};
    Random random(12345);
    const std::size_t count = scaled(kRecordCount, scale);
    std::string out;
    // An estimate of 210 bytes per record to avoid repeated reallocation; the string still grows
    // if the records turn out longer.
    out.reserve(count * 210 + 100);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records generated=\"bench\">\n";
    char amount[32];
    for (std::size_t i = 0; i < count; ++i) {
        out += "<record id=\"";
        appendNumber(out, static_cast<std::uint32_t>(i));
        out += "\" type=\"";
        out += kTypes[random.below(4)];
        out += "\"><name>Customer ";
        appendNumber(out, random.below(1000000));
        out += "</name><email>user";
        appendNumber(out, random.below(1000000));
        out += "@example.com</email><amount currency=\"";
        out += kCurrencies[random.below(4)];
        // The format also closes the currency attribute and the element. The longest result, with
        // 99999.99, is 19 characters, so the buffer has room; %02u keeps 5 hundredths as .05
        // rather than .5.
        std::snprintf(amount, sizeof amount, "\">%u.%02u</amount>", random.below(100000),
                      random.below(100));
        out += amount;
        out += "<active>";
        out += random.below(2) != 0 ? "true" : "false";
        out += "</active><note>";
        appendWords(out, random, 4);
        out += "</note></record>\n";
    }
    out += "</records>\n";
    return out;
}

std::string textDocument(double scale) {
    Random random(777);
    // The target is in bytes, 10485760 at scale 1, where recordsDocument scales a number of
    // elements.
    const std::size_t target = scaled(10u << 20, scale);
    std::string out;
    out.reserve(target + 4096);
    // The internal subset declares the entity co, which the paragraphs reference below; without it
    // &co; would be an undeclared entity and the document would not be well formed.
    out += "<?xml version=\"1.0\"?>\n<!DOCTYPE book [<!ENTITY co \"Example Company\">]>\n"
           "<book><title>Text &amp; more</title>\n";
    std::size_t section = 0;
    // The size is tested only between sections, so the result passes the target by up to one
    // section and the closing tag. If the prologue alone reaches a tiny target, no section is
    // written and the document is still complete.
    while (out.size() < target) {
        out += "<section n=\"";
        appendNumber(out, static_cast<std::uint32_t>(section++));
        out += "\">\n";
        for (int p = 0; p < 8; ++p) {
            out += "<para>";
            for (int s = 0; s < 6; ++s) {
                appendWords(out, random, 12);
                // Five of the six outcomes insert references: predefined, numeric in decimal and
                // hexadecimal, or the declared entity. The sixth ends the run of words with a full
                // stop, so references are frequent and break the text into pieces.
                switch (random.below(6)) {
                case 0:
                    out += " &amp; ";
                    break;
                case 1:
                    out += " &lt;tag&gt; ";
                    break;
                case 2:
                    out += " caf&#233; &#x2014; ";
                    break;
                case 3:
                    out += " &co; ";
                    break;
                case 4:
                    out += " &quot;quoted&quot; ";
                    break;
                default:
                    out += ". ";
                }
            }
            out += "</para>\n";
        }
        // Inside CDATA the <, & and quotes stand unescaped. The section ends at the first ]]>,
        // which neither this line nor the word list contains.
        out += "<code><![CDATA[if (a < b && c > d) { return \"<raw>\"; }\n";
        appendWords(out, random, 20);
        out += "]]></code>\n</section>\n";
    }
    out += "</book>\n";
    return out;
}

std::string namespacedDocument(double scale) {
    Random random(4242);
    const std::size_t target = scaled(10u << 20, scale);
    std::string out;
    out.reserve(target + 4096);
    out += "<?xml version=\"1.0\"?>\n"
           "<feed xmlns=\"http://www.w3.org/2005/Atom\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:geo=\"http://www.w3.org/2003/01/geo/wgs84_pos#\" "
           "xmlns:m=\"urn:example:metadata\">\n";
    std::size_t entry = 0;
    while (out.size() < target) {
        out += "<entry m:seq=\"";
        appendNumber(out, static_cast<std::uint32_t>(entry++));
        out += "\" m:kind=\"item\"><title>";
        appendWords(out, random, 5);
        out += "</title><dc:creator>";
        appendWords(out, random, 2);
        out += "</dc:creator><dc:date>2026-12-";
        // Gives days 10 to 27, so the day has two digits without padding.
        appendNumber(out, 10 + random.below(18));
        out += "</dc:date><geo:point geo:lat=\"";
        appendNumber(out, random.below(90));
        out += ".5\" geo:long=\"";
        appendNumber(out, random.below(180));
        // The prefix t is declared on this element rather than on the root, so a namespace scope
        // opens and closes once per entry.
        out += ".25\"/><m:tags xmlns:t=\"urn:example:tags\"><t:tag>";
        out += kWords[random.below(kWordCount)];
        out += "</t:tag><t:tag>";
        out += kWords[random.below(kWordCount)];
        out += "</t:tag></m:tags><summary>";
        appendWords(out, random, 10);
        out += "</summary></entry>\n";
    }
    out += "</feed>\n";
    return out;
}

std::string wideDocument(double scale) {
    const std::size_t count = scaled(kWideChildren, scale);
    std::string out;
    // Each child takes 4 bytes and the wrapper 14, so 5 per child plus 32 is enough for any count:
    // a million children need 4000014 bytes of 5000032 reserved.
    out.reserve(count * 5 + 32);
    out += "<wide>";
    for (std::size_t i = 0; i < count; ++i)
        out += "<c/>";
    out += "</wide>\n";
    return out;
}

std::string mapDocument(double scale) {
    static const char* const kUsers[] = {"mapper", "surveyor", "cartographer", "walker"};
    static const char* const kKeys[] = {"highway", "name", "amenity", "building", "surface"};
    Random random(9090);
    const std::size_t target = scaled(40u << 20, scale);
    std::string out;
    out.reserve(target + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" "
           "generator=\"bench\">\n <bounds minlat=\"47.1\" minlon=\"8.2\" maxlat=\"47.6\" "
           "maxlon=\"8.9\"/>\n";
    // Nodes and ways draw from this one counter, so no two of them share an id.
    std::uint32_t id = 1000000;
    char coordinate[64];
    while (out.size() < target) {
        out += " <node id=\"";
        appendNumber(out, id++);
        out += "\" visible=\"true\" version=\"";
        appendNumber(out, 1 + random.below(9));
        out += "\" changeset=\"";
        appendNumber(out, 1000000 + random.below(9000000));
        // The literal pieces carry the leading digits: months run from 01 to 09, days from 10 to
        // 19 and minutes from 20 to 29, so one drawn digit completes each field.
        out += "\" timestamp=\"2026-0";
        appendNumber(out, 1 + random.below(9));
        out += "-1";
        appendNumber(out, random.below(10));
        out += "T10:2";
        appendNumber(out, random.below(10));
        out += ":00Z\" user=\"";
        out += kUsers[random.below(4)];
        out += "\" uid=\"";
        appendNumber(out, random.below(100000));
        // The padding keeps the value right as well as the width: a drawn 42 must become
        // 47.0000042, not 47.42. The text also closes the uid attribute before it and is 34
        // characters long at most.
        std::snprintf(coordinate, sizeof coordinate, "\" lat=\"47.%07u\" lon=\"8.%07u\"",
                      random.below(10000000), random.below(10000000));
        out += coordinate;
        // About one node in four gets a child and an end tag; the others close as empty elements.
        // The start tag is left open until here so that either ending fits.
        if (random.below(4) == 0) {
            out += ">\n  <tag k=\"";
            out += kKeys[random.below(5)];
            out += "\" v=\"";
            out += kWords[random.below(kWordCount)];
            out += "\"/>\n </node>\n";
        } else {
            out += "/>\n";
        }
        if (random.below(16) == 0) {
            out += " <way id=\"";
            appendNumber(out, id++);
            out += "\" version=\"1\">\n";
            for (int n = 0; n < 6; ++n) {
                out += "  <nd ref=\"";
                appendNumber(out, id - 1 - random.below(100));
                out += "\"/>\n";
            }
            out += " </way>\n";
        }
    }
    out += "</osm>\n";
    return out;
}

std::string svgDocument(double scale) {
    static const char* const kFills[] = {"#1a5fb4", "#e5a50a", "#26a269", "#c01c28", "#613583"};
    Random random(4242);
    const std::size_t target = scaled(8u << 20, scale);
    std::string out;
    out.reserve(target + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<!-- Created with a vector drawing program -->\n"
           "<svg xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:cc=\"http://creativecommons.org/ns#\" "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:shapes=\"http://example.org/namespaces/shapes\" "
           "xmlns:editor=\"http://example.org/namespaces/editor\" width=\"297mm\" "
           "height=\"210mm\" viewBox=\"0 0 1052.3622 744.09448\" id=\"svg2\" version=\"1.1\">\n"
           "  <metadata id=\"metadata7\">\n    <rdf:RDF>\n      <cc:Work rdf:about=\"\">\n"
           "        <dc:format>image/svg+xml</dc:format>\n        <dc:type "
           "rdf:resource=\"http://purl.org/dc/dcmitype/StillImage\" />\n"
           "        <dc:title>bench</dc:title>\n      </cc:Work>\n    </rdf:RDF>\n  </metadata>\n";
    std::uint32_t id = 1000;
    char number[32];
    // Appends one "x,y" pair straight to the output through the shared buffer. The longest pair,
    // such as 999.99999,799.99999, has 19 characters.
    auto coordinate = [&] {
        std::snprintf(number, sizeof number, "%u.%05u,%u.%05u", random.below(1000),
                      random.below(100000), random.below(800), random.below(100000));
        out += number;
    };
    while (out.size() < target) {
        out += "  <g editor:label=\"Layer ";
        appendNumber(out, id);
        out += "\" editor:groupmode=\"layer\" id=\"layer";
        // The counter moves on only at this second use, so label and id carry the same number, as
        // in "Layer 1000" and "layer1000". Paths continue the same counter, which keeps their ids
        // distinct.
        appendNumber(out, id++);
        out += "\" transform=\"translate(0,-308.2677)\">\n";
        const std::uint32_t paths = 4 + random.below(8);
        for (std::uint32_t p = 0; p < paths; ++p) {
            out += "    <path style=\"fill:";
            out += kFills[random.below(5)];
            out += ";fill-opacity:1;fill-rule:evenodd;stroke:#000000;stroke-width:1px;"
                   "stroke-linecap:butt;stroke-linejoin:miter;stroke-opacity:1\" d=\"m ";
            coordinate();
            const std::uint32_t segments = 8 + random.below(56);
            for (std::uint32_t s = 0; s < segments; ++s) {
                // Each segment is three points, the two control points and the end point of a
                // cubic curve. SVG lets further triples follow one c, so the letter is written
                // only for segments 0, 3, 6 and so on.
                out += s % 3 == 0 ? " c " : " ";
                coordinate();
                out += ' ';
                coordinate();
                out += ' ';
                coordinate();
            }
            out += " z\" id=\"path";
            appendNumber(out, id++);
            out += "\" shapes:nodetypes=\"";
            // Yields 2 to 25 letters: 8 segments give 10, 24 give 2, and 63 give 17.
            out.append(segments % 24 + 2, 'c');
            out += "\" editor:connector-curvature=\"0\" />\n";
        }
        out += "  </g>\n";
    }
    out += "</svg>\n";
    return out;
}

// The scale is ignored, so the size stays the same in a quick run.
std::string smallDocument(double) {
    Random random(31);
    std::string out = "<?xml version=\"1.0\"?>\n<settings version=\"3\">\n";
    int item = 0;
    // Stopping at 1950 leaves room for the end: an item is at most 80 bytes and the closing tag
    // 12, so the document never exceeds 1949 + 80 + 12 = 2041 bytes.
    while (out.size() < 1950) {
        out += " <item key=\"k";
        appendNumber(out, static_cast<std::uint32_t>(item++));
        out += "\" type=\"string\">";
        appendWords(out, random, 3);
        out += "</item>\n";
    }
    out += "</settings>\n";
    return out;
}

}  // namespace Tessel::Bench
