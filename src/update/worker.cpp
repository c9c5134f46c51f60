#include "update/worker.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace nrv::update {
namespace {

using namespace std::chrono_literals;

// Started on first use; lives until the process ends (never destroyed, so no
// worker outlives its queue at exit).
class Pool {
public:
    // Kept while idle; more start as jobs arrive with every worker busy.
    static constexpr unsigned resident = 2;
    // A bound on threads, not on calls: jobs beyond it wait in the queue.
    static constexpr unsigned most = 64;
    static constexpr auto idle_limit = 30s;

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (m_idle < m_jobs.size() && m_threads < most) {
                ++m_threads;
                std::thread([this] { work(); }).detach();
            }
        }
        m_ready.notify_one();
    }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_idle;
            const bool woken = m_ready.wait_for(lock, idle_limit, [this] { return !m_jobs.empty(); });
            --m_idle;
            if (!woken) {
                if (m_threads > resident) {
                    --m_threads;
                    return;
                }
                continue;
            }
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what the job held goes before the worker waits again
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_idle = 0;
    unsigned m_threads = 0;
};

} // namespace

void run_on_worker(std::function<void()> job) {
    static Pool* pool = new Pool;
    pool->post(std::move(job));
}

} // namespace nrv::update
