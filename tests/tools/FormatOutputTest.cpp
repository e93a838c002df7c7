// tests/tools/FormatOutputTest.cpp
// What format -o does to the file it is given, for each kind of file it may be.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace Tessel::ToolTest;

namespace {

// Checks how format -o treats its target: a plain file is replaced, while links, FIFOs, devices
// and files with two names must keep their nature and get the text through it. Each test makes its
// own Fixture, sets up one kind of target in the scratch folder, runs the tool on it, then looks
// at both the content and the file status. The expected text is the tool's own standard output for
// the same input, so these tests cover where the text goes and not how it is formatted. A target
// that is refused must be left as it was.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// With followLinks false it looks at the link itself, which is how the tests see that a link is
// still a link. A failed call is recorded and gives back the zeroed struct, whose mode matches no
// file type. The word struct is needed because the function stat hides the type's name.
struct stat statusOf(const std::string& path, bool followLinks = true) {
    struct stat status {};
    const int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    EXPECT_EQ(result, 0) << path;
    return status;
}

// One scratch folder with a document and what format writes for it on standard output.
struct Fixture {
    // The order of these members matters: input is written into dir, and expected comes from a run
    // on input.
    ScratchDirectory dir;
    std::string input = dir.write("in.xml", "<a>\n  <b>x</b>\n</a>");
    std::string expected = runTool({"format", input}).out;

    ToolRun formatTo(const std::string& target) const {
        return runTool({"format", "-o", target, input});
    }
};

TEST(FormatOutput, ARegularFileIsReplacedWithItsModeAndOwner) {
    const Fixture f;
    // Should the fixture's run have failed, expected would be empty, and an emptied target would
    // then pass for a correct one.
    ASSERT_FALSE(f.expected.empty());
    const std::string target = f.dir.write("out.xml", "old");
    // With the common umask 022 a new file would get 0644, so 0604 can only come from the old
    // file.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    // Giving a file to another owner takes root, so ownership is checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    }
    const ToolRun run = f.formatTo(target);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(target), f.expected);
    const struct stat status = statusOf(target);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
}

TEST(FormatOutput, ANewFileIsMadeAndNoTemporaryFileStays) {
    const Fixture f;
    const std::string target = f.dir.path("new.xml");
    const ToolRun run = f.formatTo(target);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(target), f.expected);
    // The umask can be read only by setting it, so it is put back at once. With 022 the new file
    // must have 0644, as if the tool had created it directly.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0666u & ~mask);
    // Only the input and the new file remain.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(f.dir.path("")))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives its entries in no set order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.xml", "new.xml"}));
}

TEST(FormatOutput, ASymbolicLinkLeadsToItsTarget) {
    const Fixture f;
    const std::string real = f.dir.write("real.xml", "old");
    const std::string link = f.dir.path("link.xml");
    // The link's text is relative and is resolved from the folder of the link, not from the
    // current one.
    ASSERT_EQ(::symlink("real.xml", link.c_str()), 0);
    const ToolRun run = f.formatTo(link);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
    EXPECT_EQ(readFile(real), f.expected);
}

TEST(FormatOutput, ALinkThatLeadsNowhereIsRefused) {
    const Fixture f;
    const std::string link = f.dir.path("dangling.xml");
    // The folder missing does not exist either, so no file could be made at the end of this link.
    ASSERT_EQ(::symlink("missing/real.xml", link.c_str()), 0);
    const ToolRun run = f.formatTo(link);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "symbolic link")) << run.err;
    EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
}

TEST(FormatOutput, ALinkToADescriptorWritesToThatDescriptor) {
    // As /dev/stdout is, made here so that nothing of the machine's own is touched.
    const Fixture f;
    const std::string link = f.dir.path("stdout");
    // The path self stands for the process that opens it, so it is the tool's own standard output
    // that gets written.
    ASSERT_EQ(::symlink("/proc/self/fd/1", link.c_str()), 0);
    const std::string log = f.dir.write("log", "kept\n");
    // This goes through a shell because standard output has to be a file opened for appending.
    // Replacing or truncating the log would lose the line it already holds.
    const std::string command = std::string("'") + TESSEL_TOOL_PATH + "' format -o '" + link +
                                "' '" + f.input + "' >>'" + log + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(log), "kept\n" + f.expected);
    EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
}

TEST(FormatOutput, AHardLinkKeepsBothNames) {
    const Fixture f;
    // Longer than the new text, which must not keep a tail of it.
    const std::string first = f.dir.write("first.xml", std::string(10000, 'x'));
    const std::string second = f.dir.path("second.xml");
    // Putting a new file under the first name would leave the second with the old text, so the
    // shared file itself has to be rewritten. The equal inode numbers and the link count of 2
    // below show that it was.
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    const ToolRun run = f.formatTo(first);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(first), f.expected);
    EXPECT_EQ(readFile(second), f.expected);
    EXPECT_EQ(statusOf(first).st_ino, statusOf(second).st_ino);
    EXPECT_EQ(statusOf(first).st_nlink, 2u);
}

TEST(FormatOutput, AFIFOGetsTheDocumentAndStaysAFIFO) {
    const Fixture f;
    const std::string fifo = f.dir.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading waits for a writer, so the reader runs beside the tool. It reads
    // until got is 0, which comes when the last writer has closed.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
    });
    const ToolRun run = f.formatTo(fifo);
    // Should the tool not have opened the FIFO, this open lets the reader go.
    const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // This has to be closed before the join: as long as a writer is open, the reader gets no end
    // of file and would wait forever.
    if (unblock >= 0)
        ::close(unblock);
    // The thread fills received without a lock, so it may be looked at only after this.
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received, f.expected);
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
}

struct DeviceCase {
    const char* name;
    unsigned minor;  // of the memory devices, major 1: 3 discards, 7 is always full
    int status;
    const char* message;
};

TEST(FormatOutput, ADeviceIsWrittenInPlaceAndStaysADevice) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const Fixture f;
    // The first row has an empty message, which any error text contains, so there only the status
    // counts. The second opens well and fails on writing, and that late failure must still reach
    // the exit status.
    const DeviceCase cases[] = {
        {"null", 3, 0, ""},
        {"full", 7, 1, "No space left on device"},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = f.dir.path(c.name);
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
            GTEST_SKIP() << "cannot make a device node here";
        // A folder mounted without devices refuses to open it; nothing to learn there.
        const int probe = ::open(node.c_str(), O_WRONLY);
        if (probe < 0)
            GTEST_SKIP() << "device nodes cannot be opened here";
        ::close(probe);
        const ToolRun run = f.formatTo(node);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
        EXPECT_TRUE(S_ISCHR(statusOf(node).st_mode));
        // The device number shows that this is the same kind of node and not a new file under its
        // name.
        EXPECT_EQ(statusOf(node).st_rdev, makedev(1, c.minor));
    }
}

TEST(FormatOutput, AReadOnlyFileIsRefusedAndKept) {
    const Fixture f;
    const std::string target = f.dir.write("locked.xml", "precious");
    // There is no exception for root, whom the system would let write here: the mode alone has to
    // be enough for the refusal.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const ToolRun run = f.formatTo(target);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tesselxml format: " + target +
                           ": cannot write: Permission denied (the file is read-only; it was "
                           "left as it is)\n");
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0444u);
}

TEST(FormatOutput, ADirectoryIsRefused) {
    const Fixture f;
    const ToolRun run = f.formatTo(f.dir.path(""));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "Is a directory")) << run.err;
}

TEST(FormatOutput, AFailedLoadTouchesNoKindOfTarget) {
    const Fixture f;
    // The element is not closed, so the load fails. The target must not have been opened for
    // truncation before that is known.
    const std::string bad = f.dir.write("bad.xml", "<a>");
    const std::string real = f.dir.write("real.xml", "precious");
    const std::string link = f.dir.path("link.xml");
    ASSERT_EQ(::symlink("real.xml", link.c_str()), 0);
    const std::string linked = f.dir.path("linked.xml");
    ASSERT_EQ(::link(real.c_str(), linked.c_str()), 0);
    // All three names lead to the same file, so looking at real is enough each time. Its link
    // count stays 2 only if neither hard link was replaced.
    for (const std::string& target : {real, link, linked}) {
        SCOPED_TRACE(target);
        const ToolRun run = runTool({"format", "-o", target, bad});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readFile(real), "precious");
        EXPECT_EQ(statusOf(real).st_nlink, 2u);
    }
    EXPECT_TRUE(S_ISLNK(statusOf(link, false).st_mode));
}

}  // namespace
