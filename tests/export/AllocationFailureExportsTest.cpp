// Every allocation an export makes may fail: the export returns its failure value, leaves
// nothing half-made behind (the sanitizer build checks for leaks) and works again afterwards.
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

namespace {

// The allocation that fails: counted from the moment the countdown is armed; -1 disarms it.
long g_failAt = -1;
// Advances only while the countdown is armed, because allocate() tests g_failAt first.
// failEachAllocation() sets it back to zero before each run, so the count belongs to one call.
long g_allocations = 0;

// The counter is compared before it is incremented, so with g_failAt = 2 the third allocation
// throws and leaves the counter at 3. It never equals g_failAt again in that run, so later
// allocations, such as those made while cleaning up, go through.
void* allocate(std::size_t size) {
    if (g_failAt >= 0 && g_allocations++ == g_failAt)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // has to return a non-null pointer even for size zero.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

// Runs call with the N-th allocation failing, for N = 0, 1, ... until it succeeds. Each failing
// run must give the failure value. Returns the number of failing runs.
int failEachAllocation(const std::function<bool()>& call, const std::function<void()>& undo) {
    for (long n = 0; n < 100000; ++n) {
        g_allocations = 0;
        g_failAt = n;
        const bool succeeded = call();
        // With n = 3, a call that makes three allocations leaves the counter at 3 and nothing has
        // failed; a fourth allocation throws and leaves it at 4.
        const bool failed = g_allocations > n;  // the countdown reached zero
        // Disarm before undo() and the expectations run, since they may allocate too and a
        // countdown still pending would throw in them.
        g_failAt = -1;
        // Also runs when a call reports success although an allocation failed, so that the wrong
        // result shows up as one failed expectation and not as a leak as well.
        if (succeeded)
            undo();
        if (!failed) {
            EXPECT_TRUE(succeeded) << "no allocation failed, yet the call did";
            // Runs 0 to n - 1 each had a failing allocation and run n had none, so n is also the
            // number of failing runs.
            return static_cast<int>(n);
        }
        EXPECT_FALSE(succeeded) << "allocation " << n << " failed, yet the call reported success";
    }
    ADD_FAILURE() << "never succeeded";
    return -1;
}

}  // namespace

// These replacements serve the whole program, the test framework and std::string included, so the
// countdown may be armed only around the call under test. The memory comes from malloc, hence the
// matching free in each operator delete.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

const char kDocument[] = "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'>]>"
                         "<p:r xmlns:p='urn:p' a='1' p:b='2'><c>text &amp; more</c>"
                         "<![CDATA[raw]]><!--note--><?pi data?><d xmlns='urn:d'/></p:r>";

}  // namespace

TEST(AllocationFailure, Loading) {
    void* document = nullptr;
    const int failures =
        failEachAllocation([&] { return (document = CreateDocument2(kDocument, 64)) != nullptr; },
                           [&] { release(document); });
    // A count of zero would mean that the countdown never saw an allocation of the export, and the
    // loop above would have proved nothing.
    EXPECT_GT(failures, 0);
}

TEST(AllocationFailure, Writing) {
    exporttest::LoadedDocument d(kDocument);
    ASSERT_NE(d.document, nullptr);
    void* writer = CreateDOMWriter();
    setFormat(writer, 4);
    const std::string expected = exporttest::str(writeNode(writer, d.document));
    EXPECT_GT(failEachAllocation([&] { return writeNode(writer, d.document) != nullptr; }, [] {}),
              0);
    EXPECT_EQ(exporttest::str(writeNode(writer, d.document)), expected);
    const std::string path = exporttest::dataFile("allocation.xml");
    // The last run is the one without a failure, so the file compared below must hold the complete
    // text, whatever earlier runs left in it.
    failEachAllocation([&] { return writeNode2(writer, path.c_str(), d.document) != 0; }, [] {});
    EXPECT_EQ(exporttest::readFile(path), expected);
    DestroyDOMWriter(writer);
}

TEST(AllocationFailure, Streaming) {
    exporttest::ElementCounter host;
    failEachAllocation(
        [&] {
            // A failing run may have reported some elements before it stopped. Without the reset
            // they would add up, and the final count would not be the three elements p:r, c and d.
            host.elements = 0;
            return XMLStringToSAX(kDocument, &host) != 0;
        },
        [] {});
    EXPECT_EQ(host.elements, 3);
}

TEST(AllocationFailure, TreeOperations) {
    exporttest::NewDocument d("r", 64);
    void* made = nullptr;
    // The std::function objects are built here, while the countdown is disarmed, so their own
    // allocations are not counted. The lambdas share made by reference, which lets undo release
    // what call has just stored.
    const struct {
        const char* label;
        std::function<bool()> call;
        std::function<void()> undo;
    } cases[] = {
        {"createElementNS",
         [&] { return (made = createElementNS(d.document, "urn:x", "x:e")) != nullptr; },
         [&] {
             release(made);
         }},
        {"setAttribute", [&] { return setAttribute(d.root, "fresh", "value") != 0; },
         [&] {
             removeAttribute(d.root, "fresh");
         }},
        {"getChildNodes", [&] { return (made = getChildNodes(d.root)) != nullptr; },
         [&] {
             release(made);
         }},
        {"cloneNode", [&] { return (made = cloneNode(d.root, 1)) != nullptr; },
         [&] {
             release(made);
         }},
        {"createDocument",
         [&] {
             return (made = createDocument(d.implementation, "u", "p:q", nullptr, 8)) != nullptr;
         },
         [&] {
             release(made);
         }},
        {"CreateDOMWriter", [&] { return (made = CreateDOMWriter()) != nullptr; },
         [&] {
             DestroyDOMWriter(made);
         }},
        {"CreateDOMImplementation", [&] { return (made = CreateDOMImplementation()) != nullptr; },
         [&] {
             DestroyDOMImplementation(made);
         }},
    };
    // Gives the root a child with an attribute before the cases run, so that the deep cloneNode
    // has a subtree to copy. The release drops only the creator's reference; the root keeps the
    // child.
    void* child = createElement(d.document, "c");
    setAttribute(child, "a", "1");
    appendChild(d.root, child);
    release(child);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        failEachAllocation(c.call, c.undo);
    }
}
