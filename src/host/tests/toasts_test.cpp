/*
 * Covers the escaping of a toast's body and the bounded queue between those who push toasts and
 * the worker that pops them. The queue is tried on one thread for its bound and order, then with a
 * second thread for the waiting.
 */
#include <gtest/gtest.h>

#include <future>

#include "host/toasts.hpp"

namespace nrv::host {
namespace {

TEST(ToastBody, EscapedOnlyForAServerThatReadsMarkup) {
    struct Case {
        const char* text;
        const char* markup;
    } cases[] = {
        {"plain text", "plain text"},
        {"<b>жирный</b> & <a href='x'>ссылка</a>",
         "&lt;b&gt;жирный&lt;/b&gt; &amp; &lt;a href=&apos;x&apos;&gt;ссылка&lt;/a&gt;"},
        {"&amp; already", "&amp;amp; already"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        {"", ""},
    };
    // Text that looks escaped already is escaped again, so "&amp;" is shown to the user as those
    // five characters.
    for (const auto& c : cases) {
        EXPECT_EQ(toast_body(c.text, true), c.markup) << c.text;
        EXPECT_EQ(toast_body(c.text, false), c.text) << "a server without markup shows the text as it is";
    }
}

TEST(ToastQueue, ABurstBeyondTheBoundKeepsTheNewestInOrder) {
    ToastQueue queue(3);
    std::vector<bool> kept;
    for (int i = 1; i <= 5; ++i)
        kept.push_back(queue.push(Toast{"toast " + std::to_string(i), "", ""}));
    // With a bound of 3, the fourth push drops toast 1 and the fifth drops toast 2.
    EXPECT_EQ(kept, (std::vector<bool>{true, true, true, false, false}));
    for (const char* title : {"toast 3", "toast 4", "toast 5"})
        EXPECT_EQ(queue.pop().title, title);
    // Room again once the worker has taken them.
    EXPECT_TRUE(queue.push(Toast{"toast 6", "", ""}));
    EXPECT_EQ(queue.pop().title, "toast 6");
}

TEST(ToastQueue, TheWorkerWaitsForTheNextToast) {
    ToastQueue queue;
    // Either thread may get there first; pop returns the toast in both orders.
    auto taken = std::async(std::launch::async, [&] { return queue.pop(); });
    queue.push(Toast{"Норвалис", "body", ""});
    EXPECT_EQ(taken.get().title, "Норвалис");
}

} // namespace
} // namespace nrv::host
