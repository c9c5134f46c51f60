/*
 * Drives the single-instance guard from both ends with real sockets, file locks and forked
 * processes, with TempDir standing in for the runtime folder. The Claim tests call claim_instance
 * and release directly, which works within one process because each claim opens the lock file
 * anew. The GuardService fixture keeps a receiver in the test process and forks children as second
 * launches; they are answered while the test turns the FakeHost loop, so waits for them go through
 * pump_until. Environment variables and the descriptor limit belong to the whole process, so tests
 * that change them in the parent put them back.
 */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <thread>

#include "host/testing/fake_host.hpp"
#include "services/services.hpp"
#include "services/single_instance/guard.hpp"

namespace {

namespace fs = std::filesystem;
using namespace nrv::services::single_instance;
using namespace std::string_literals;

// Must come from the same identifier as guard_context, or the paths TempDir builds would not be
// the ones the service uses.
const Names names = names_for("com.norvalis.desktop");

struct TempDir {
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array. The
        // folder it makes is open to its owner alone.
        char pattern[] = "/tmp/nrv-guard-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    // Repeats the layout claim_instance uses: the socket sits in a folder named by window_class,
    // the lock directly in the runtime folder.
    std::string socket() const { return path + "/" + names.window_class + "/" + names.window_name; }
    std::string lock() const { return path + "/" + names.mutex; }
    std::string path;
};

using nrv::host::testing::FakeHost;

nrv::config::ApplicationContext guard_context() {
    nrv::config::ApplicationContext context;
    context.configuration.identifier = "com.norvalis.desktop";
    return context;
}

// A bare client without connect_receiver's time-outs or peer check, so tests can misbehave on the
// connection. The caller closes the descriptor; -1 means nobody is listening or the socket cannot
// be reached.
int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// How long a wait for an event may last: only a hang reaches it (a busy
// machine may be many times slower than a quiet one).
constexpr std::chrono::seconds hang_limit{60};

// Turns the host's loop until done() or the deadline.
template <typename Done>
bool pump_until(FakeHost& host, Done done, std::chrono::seconds limit = hang_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        host.iterate(false);
        // The pause gives the child process or client thread time to run between turns.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Exit status of a child, turning the host's loop while it runs; -1 on a hang.
int wait_pumping(FakeHost& host, pid_t child) {
    int status = 0;
    // WNOHANG matters: the child may be waiting for an answer that only this process's loop can
    // give. A blocking wait here would hold both up until the child's sender_wait ran out.
    const bool ended = pump_until(host, [&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    // A child killed by a signal gives 128 plus its number, so SIGKILL (9) reads as 137 and cannot
    // pass for a clean 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A flock lock belongs to the opened file, not to the process. The second claim opens the lock
// file again and is refused like another process would be, so both roles fit in one test.
TEST(Claim, FirstIsReceiverNextIsSender) {
    TempDir dir;
    Claim first = claim_instance(dir.path, names);
    EXPECT_EQ(first.role, Role::Receiver);
    EXPECT_GE(first.lock_fd, 0);
    EXPECT_GE(first.listen_fd, 0);
    EXPECT_TRUE(fs::is_socket(dir.socket()));
    // Only the user can reach the receiver.
    EXPECT_EQ(fs::status(dir.socket()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    Claim second = claim_instance(dir.path, names);
    EXPECT_EQ(second.role, Role::Sender);
    EXPECT_GE(second.connection_fd, 0);
    EXPECT_EQ(second.lock_fd, -1);
    release(second);
    release(first);
}

TEST(Claim, LockHeldWithoutReceiverGivesAPlainInstanceThatCreatesNothing) {
    TempDir dir;
    const int holder = open(dir.lock().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    // The lock is refused and no socket exists to connect to, so connect_receiver gives -1 and the
    // role falls to Plain.
    Claim claim = claim_instance(dir.path, names);
    EXPECT_EQ(claim.role, Role::Plain);
    EXPECT_EQ(claim.lock_fd, -1);
    EXPECT_EQ(claim.listen_fd, -1);
    EXPECT_FALSE(fs::exists(dir.socket()));
    close(holder);
}

TEST(Claim, SocketLeftByACrashedInstanceIsReplaced) {
    TempDir dir;
    // A child becomes the receiver and dies without releasing anything.
    const pid_t child = fork();
    if (child == 0) {
        claim_instance(dir.path, names);
        // Ending the process makes the kernel drop the lock, but the socket's file stays in the
        // folder because release did not run.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::is_socket(dir.socket()));
    // The file is still there but no process listens behind it, so connecting is refused.
    EXPECT_EQ(connect_to(dir.socket()), -1);

    // The lock is free again, and open_receiver unlinks the old socket before it binds. Without
    // that step bind would fail because the name exists.
    Claim claim = claim_instance(dir.path, names);
    EXPECT_EQ(claim.role, Role::Receiver);
    const int client = connect_to(dir.socket());
    EXPECT_GE(client, 0);
    close(client);
    release(claim);
}

TEST(Claim, ReleaseRemovesTheSocketAndFreesTheName) {
    TempDir dir;
    Claim first = claim_instance(dir.path, names);
    release(first);
    EXPECT_FALSE(fs::exists(dir.socket()));
    EXPECT_EQ(first.lock_fd, -1);
    // A second claim in the same folder shows that the lock was really dropped, not just that the
    // field was reset.
    Claim next = claim_instance(dir.path, names);
    EXPECT_EQ(next.role, Role::Receiver);
    release(next);
}

TEST(Claim, AReceiverThatCannotListenStillHoldsTheName) {
    TempDir dir;
    // Something that is not a folder of ours where the receiver's folder goes.
    std::fclose(std::fopen((dir.path + "/" + names.window_class).c_str(), "w"));
    // mkdir reports EEXIST for the plain file and private_directory then turns it down, so there
    // is no socket. The lock was taken before that and is kept.
    Claim first = claim_instance(dir.path, names);
    EXPECT_EQ(first.role, Role::Receiver);
    EXPECT_EQ(first.listen_fd, -1);
    // The held lock rules out Receiver and the missing socket rules out Sender, which leaves
    // Plain.
    Claim later = claim_instance(dir.path, names);
    EXPECT_EQ(later.role, Role::Plain);
    release(first);
}

TEST(Claim, ALaunchThatCannotTakeTheLockNeverTakesOverTheRunningInstancesSocket) {
    TempDir dir;
    Claim running = claim_instance(dir.path, names);
    ASSERT_EQ(running.role, Role::Receiver);
    ASSERT_GE(running.listen_fd, 0);
    // The lock file can no longer be opened (for a reason other than a held lock).
    fs::remove(dir.lock());
    // Opening a directory for writing fails, so lock_fd is -1 and errno is not EWOULDBLOCK. The
    // running claim still holds its lock on the removed file.
    fs::create_directory(dir.lock());

    Claim later = claim_instance(dir.path, names);
    EXPECT_EQ(later.role, Role::Receiver) << "it still goes on as a first instance";
    EXPECT_EQ(later.lock_fd, -1);
    EXPECT_EQ(later.listen_fd, -1);
    // The claim carries the socket's path although it never made the socket. release unlinks only
    // when listen_fd is valid, and that is what keeps the running instance's socket in place here.
    release(later);
    // The socket is still the running instance's, and reaches it.
    const int client = connect_to(dir.socket());
    ASSERT_GE(client, 0);
    // The connection is already queued once connect has returned. The listening socket is
    // non-blocking, so a connection that went elsewhere gives -1 at once instead of a hang.
    const int accepted = accept4(running.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    EXPECT_GE(accepted, 0) << "the connection reached another socket";
    if (accepted >= 0)
        close(accepted);
    close(client);
    release(running);
}

TEST(Claim, UnusableRuntimeFolderStillStartsAsAFirstInstance) {
    // The first folder makes opening the lock file fail; the empty one returns before any file is
    // touched. Neither claim holds a descriptor, so there is nothing to release.
    for (const std::string folder : {"/nonexistent/nrv", ""}) {
        Claim claim = claim_instance(folder, names);
        EXPECT_EQ(claim.role, Role::Receiver) << folder;
        EXPECT_EQ(claim.lock_fd, -1) << folder;
        EXPECT_EQ(claim.listen_fd, -1) << folder;
    }
}

TEST(RuntimeDirectory, FallsBackToAPrivateFolderAndRefusesSomeoneElses) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // An absolute path is handed back as it stands, without a check that the folder exists.
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(runtime_directory("com.norvalis.test"), "/run/user/1000");

    unsetenv("XDG_RUNTIME_DIR");
    // The process id keeps test runs at the same time from sharing one folder under /tmp.
    const std::string identifier = "com.norvalis.guard-test-" + std::to_string(getpid());
    const std::string expected = "/tmp/" + identifier + "-" + std::to_string(geteuid());
    EXPECT_EQ(runtime_directory(identifier), expected);
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
    // Opened up (as a folder made by another user would be): not used.
    chmod(expected.c_str(), 0777);
    // mkdir finds the folder already there, and the check for group and other permission bits then
    // refuses it.
    EXPECT_EQ(runtime_directory(identifier), "");
    fs::remove(expected);
    // The variable is unset at this point, so there is something to restore only if it was set
    // before.
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

TEST(Frame, ParsesOnlyWholeMessages) {
    // The s suffix keeps the NUL inside the literal, so the payload is 6 bytes and the frame 8 + 4
    // + 6 = 18. Cuts below 12 lack a whole header; cuts from 12 to 17 have one that announces more
    // than has arrived.
    const std::string frame = frame_message(1542, "/d|nh\0"s);
    EXPECT_EQ(frame.size(), 12u + 6u);
    for (std::size_t cut = 0; cut < frame.size(); ++cut)
        EXPECT_FALSE(parse_message(std::string_view(frame).substr(0, cut))) << cut;
    const auto message = parse_message(frame);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->marker, 1542u);
    EXPECT_EQ(message->payload, "/d|nh\0"s);
}

class GuardService : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        // Has to be set before initialize, which reads it to find the folder. Forked children
        // inherit it and so meet this receiver.
        setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
        receiver = nrv::services::single_instance_service(
            [this](nrv::host::App& app, std::vector<std::string> arguments, std::string directory) {
                // The callback must get the host that initialize was given, not some other one.
                EXPECT_EQ(&app, &this->app);
                received.push_back({directory, arguments});
            });
        ASSERT_TRUE(receiver.initialize(app));
    }
    void TearDown() override {
        // Gives up the lock and socket while the folder still exists; dir removes it later, when
        // the fixture is destroyed.
        receiver.on_exit(app);
        if (m_old)
            setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // A second launch in a child process: it must hand over and end with 0.
    int launch_from(const std::string& directory) {
        // The child inherits the receiver's descriptors, but its own claim opens the lock file
        // afresh, is refused and becomes a sender. The parent's lock outlives the child, since the
        // parent still has it open.
        const pid_t child = fork();
        if (child == 0) {
            // Done in the child, so the test process keeps its own working directory. The codes 90
            // to 92 tell which step went wrong.
            if (chdir(directory.c_str()) != 0)
                _exit(90);
            FakeHost second{guard_context()};
            auto sender = nrv::services::single_instance_service([](auto&, auto, auto) { _exit(91); });
            (void)sender.initialize(second);
            _exit(92); // only a sender's initialize ends the process itself
        }
        return wait_pumping(app, child);
    }

    // Declared before app and receiver, so it is destroyed after them and the folder outlasts its
    // users.
    TempDir dir;
    FakeHost app{guard_context()};
    nrv::host::Service receiver;
    std::vector<Handover> received;

private:
    std::optional<std::string> m_old;
};

TEST_F(GuardService, SecondLaunchHandsOverItsDirectoryAndArgumentsAndEndsWithZero) {
    const std::string elsewhere = dir.path + "/elsewhere";
    fs::create_directory(elsewhere);
    EXPECT_EQ(launch_from(elsewhere), 0);
    ASSERT_TRUE(pump_until(app, [&] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].working_directory, elsewhere);
    // A forked child has the same command line as this process, so the two lists can be compared
    // directly. This holds as long as no argument contains "|", which would arrive split.
    EXPECT_EQ(received[0].arguments, current_arguments());
}

TEST_F(GuardService, NonUtf8DirectoryArrivesEmpty) {
    // A lone F6 byte is not valid UTF-8, so encode_payload sends an empty directory. The escape
    // ends before "r", which is not a hex digit.
    const std::string odd = dir.path + "/J\xF6rg";
    fs::create_directory(odd);
    EXPECT_EQ(launch_from(odd), 0);
    ASSERT_TRUE(pump_until(app, [&] { return !received.empty(); }));
    EXPECT_EQ(received[0].working_directory, "");
}

TEST_F(GuardService, OtherMarkerIsAnsweredTrueAndIgnoredThenHandoversStillWork) {
    std::atomic<bool> done = false;
    std::optional<std::int64_t> answer;
    // send_message blocks until it is answered, and the answer comes from the loop this thread
    // turns, so the client needs a thread of its own. The answer is read only after join.
    std::thread client([&] {
        const int fd = connect_to(dir.socket());
        answer = send_message(fd, 7, "/d|nh\0"s);
        close(fd);
        done = true;
    });
    ASSERT_TRUE(pump_until(app, [&] { return done.load(); }));
    client.join();
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(received.empty());

    EXPECT_EQ(launch_from(dir.path), 0);
    EXPECT_TRUE(pump_until(app, [&] { return received.size() == 1; }));
}

TEST_F(GuardService, ASenderThatGoesAwayMidMessageChangesNothing) {
    std::string frame = frame_message(1542, "/d|nh\0"s);
    const int fd = connect_to(dir.socket());
    ASSERT_GE(fd, 0);
    // 10 of the 18 bytes hold the marker and half of the length, so parse_message keeps waiting
    // until the close ends the connection.
    ASSERT_EQ(send(fd, frame.data(), 10, 0), 10);
    close(fd);
    // Nothing is expected to happen, so there is no event to wait for and the loop is turned a
    // fixed number of times.
    for (int i = 0; i < 50; ++i)
        app.iterate(false);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(launch_from(dir.path), 0);
    EXPECT_TRUE(pump_until(app, [&] { return received.size() == 1; }));
}

TEST_F(GuardService, OnExitReleasesSoTheNextLaunchBecomesTheReceiver) {
    receiver.on_exit(app);
    EXPECT_FALSE(fs::exists(dir.socket()));
    FakeHost next{guard_context()};
    auto service = nrv::services::single_instance_service([](auto&, auto, auto) {});
    ASSERT_TRUE(service.initialize(next)); // returns: it did not hand over
    EXPECT_TRUE(fs::is_socket(dir.socket()));
    service.on_exit(next);
    // The service can start again after on_exit: initialize fills the same shared state with a new
    // claim and host.
    ASSERT_TRUE(receiver.initialize(app)); // for TearDown
}

TEST_F(GuardService, ConcurrentLaunchesAllHandOver) {
    std::vector<pid_t> children;
    // The loop does not turn while the children start, so early ones wait in the listen queue.
    // Twenty stays below max_connections, so no launch is cut off to make room for another.
    for (int i = 0; i < 20; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            FakeHost second{guard_context()};
            auto sender = nrv::services::single_instance_service([](auto&, auto, auto) { _exit(91); });
            (void)sender.initialize(second);
            _exit(92);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
        EXPECT_EQ(wait_pumping(app, child), 0);
    // The callback runs before the reply is sent, so once each child has ended with 0 its
    // hand-over has been recorded.
    EXPECT_TRUE(pump_until(app, [&] { return received.size() == 20; }));
}

// Waits for the receiver to close fd, turning the host's loop meanwhile.
bool closed_by_receiver(FakeHost& host, int fd) {
    return pump_until(host, [&] {
        char byte;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
        // Zero is an orderly close. An error other than "nothing yet" also counts, because closing
        // with unread bytes can reset the connection. A byte that arrives means it is still open.
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    });
}

TEST_F(GuardService, AHeaderAnnouncingMoreThanAnyCommandLineIsCutOffAtOnce) {
    // A connection that says nothing, opened first: the deadline would close it first.
    const int idle = connect_to(dir.socket());
    ASSERT_GE(idle, 0);
    const int fd = connect_to(dir.socket());
    ASSERT_GE(fd, 0);
    std::string header = frame_message(handover_marker, "");
    // Bytes 8 to 11 carry the length, so this announces 4294967295 bytes against a cap of 2097152.
    // No payload follows, so the header alone must end the connection.
    header[8] = header[9] = header[10] = header[11] = '\xFF'; // 4 GiB
    ASSERT_EQ(send(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    EXPECT_TRUE(closed_by_receiver(app, fd));
    // Cut for its header, not by the deadline, whatever the machine's speed.
    char byte;
    // -1 together with EAGAIN means open and silent; a closed connection would give 0.
    EXPECT_EQ(recv(idle, &byte, 1, MSG_DONTWAIT), -1) << "the idle connection was closed first";
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    close(idle);
    close(fd);
    // A payload at the cap is still a hand-over.
    std::atomic<bool> done = false;
    std::optional<std::int64_t> answer;
    std::thread client([&] {
        const int big = connect_to(dir.socket());
        // With its NUL the payload is exactly 2097152 bytes, and only more than that is refused.
        // It holds no "|", so all of the text arrives as the directory.
        answer = send_message(big, handover_marker, std::string(max_payload_bytes - 1, 'a') + '\0');
        close(big);
        done = true;
    });
    ASSERT_TRUE(pump_until(app, [&] { return done.load(); }));
    client.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(GuardService, AnIdleConnectionIsClosedAfterItsDeadline) {
    const int fd = connect_to(dir.socket());
    ASSERT_GE(fd, 0);
    // The receiver starts its timer when it accepts, which happens in the pumping below. The full
    // 2000 ms therefore fall after this point, and the check asks for at least 1900.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(closed_by_receiver(app, fd));
    EXPECT_GE(std::chrono::steady_clock::now() - start, connection_deadline - std::chrono::milliseconds(100));
    close(fd);
}

TEST_F(GuardService, IdlePeersCannotKeepARealLaunchOut) {
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = connect_to(dir.socket());
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
        // Lets the receiver accept each connection as it comes. With 64 open, the next one ends
        // the oldest, so the real launch also finds room.
        app.iterate(false);
    }
    EXPECT_EQ(launch_from(dir.path), 0);
    EXPECT_TRUE(pump_until(app, [&] { return received.size() == 1; }));
    for (int fd : idle)
        close(fd);
}

TEST_F(GuardService, RunningOutOfDescriptorsRestsInsteadOfSpinning) {
    // Fill the descriptor table, then let a launch knock.
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    // A small soft limit makes the table quick to fill. The hard limit is untouched, so the old
    // value can be set again below.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    // Copies standard input until no descriptor is left, so accept4 in the receiver must fail.
    for (int fd; (fd = dup(0)) >= 0;)
        filler.push_back(fd);
    const pid_t child = fork();
    if (child == 0) {
        // The child inherits both the full table and the low limit, and needs free descriptors for
        // its own lock file and socket.
        for (int fd : filler)
            close(fd);
        FakeHost second{guard_context()};
        auto sender = nrv::services::single_instance_service([](auto&, auto, auto) { _exit(91); });
        (void)sender.initialize(second);
        _exit(92);
    }
    // One second of the main loop, blocking between events: a busy loop
    // would turn it thousands of times.
    bool second_passed = false;
    // Runs on the same loop, so it also wakes an iterate that is blocked with nothing else to do.
    app.run_after(std::chrono::seconds(1), [&second_passed] { second_passed = true; });
    int turns = 0;
    while (!second_passed) {
        app.iterate(true);
        ++turns;
    }
    // With a rest of 200 ms, accepting is tried about five times in the second, which leaves wide
    // room below 100.
    EXPECT_LT(turns, 100);
    for (int fd : filler)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    // With descriptors back, the waiting launch is taken.
    EXPECT_EQ(wait_pumping(app, child), 0);
    EXPECT_TRUE(pump_until(app, [&] { return received.size() == 1; }));
}

TEST(Sender, GivesUpOnAReceiverThatNeverAnswers) {
    // A receiver that holds the name and queues connections but never reads
    // them, like a stopped instance.
    TempDir dir;
    const int holder = open(dir.lock().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    // The sender connects without checking this folder, so it does not have to be private here.
    fs::create_directory(dir.path + "/" + names.window_class);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", dir.socket().c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Connections are queued without being accepted, so the child can connect and send but waits
    // in vain for the eight bytes of the answer.
    ASSERT_EQ(listen(listener, 4), 0);

    // Carries the child's standard error back, so the message it prints can be checked.
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], 2);
        setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
        FakeHost second{guard_context()};
        auto sender = nrv::services::single_instance_service([](auto&, auto, auto) { _exit(91); });
        (void)sender.initialize(second);
        _exit(92);
    }
    close(errors[1]);
    int status = 0;
    // A blocking wait is fine here: no loop in this process has to serve the child, and its own
    // time limit ends it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // At its own limit, not at a later one; a busy machine adds milliseconds.
    EXPECT_LT(took, 2 * sender_wait);
    // Zero-filled and read with one byte to spare, so the text always ends in a NUL.
    char text[512] = {};
    (void)!read(errors[0], text, sizeof text - 1);
    EXPECT_NE(std::string(text).find("did not take the hand-over"), std::string::npos) << text;
    close(errors[0]);
    close(listener);
    close(holder);
}

// Another user on the machine can neither hand over to us nor receive our
// arguments. Needs root to act as that user.
TEST_F(GuardService, ForeignUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch users";
    // Open the way up so that only the peer check stands between them.
    chmod(dir.path.c_str(), 0755);
    chmod((dir.path + "/" + names.window_class).c_str(), 0755);
    // Connecting to a Unix socket needs write permission on its file.
    chmod(dir.socket().c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(90);
        const int fd = connect_to(dir.socket());
        // Reaching this would mean the file permissions stopped the child, not the peer check, so
        // it gets a code of its own.
        if (fd < 0)
            _exit(91);
        // The kernel completes the connect before the receiver looks at it. The receiver then
        // closes without answering, so send_message returns nothing and the child ends with 0.
        _exit(send_message(fd, handover_marker, "/d|nh\0"s) ? 92 : 0);
    }
    EXPECT_EQ(wait_pumping(app, child), 0);
    EXPECT_TRUE(received.empty());
}

TEST(ForeignReceiver, IsNotHandedOurArguments) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch users";
    TempDir dir;
    // Lets the other user create the lock file and the socket's folder in here.
    chmod(dir.path.c_str(), 0777);
    // Two pipes keep the order: ready tells when the child holds its claim, finish keeps it alive
    // until this side has tried its own.
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(90);
        Claim claim = claim_instance(dir.path, names);
        char byte = claim.role == Role::Receiver && claim.listen_fd >= 0 ? 'r' : 'x';
        (void)!write(ready[1], &byte, 1);
        (void)!read(finish[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'r');
    // Root can open the lock file and reach the socket, but the peer's user id differs, so
    // connect_receiver closes the connection and no payload is sent.
    Claim claim = claim_instance(dir.path, names);
    EXPECT_EQ(claim.role, Role::Plain);
    (void)!write(finish[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace
