#include "update/worker.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace nrv::update {
namespace {

// Started on first use; lives until the process ends (never destroyed, so no
// worker outlives its queue at exit).
class Pool {
public:
    explicit Pool(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { work(); }).detach();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

private:
    void work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
};

} // namespace

void run_on_worker(std::function<void()> job) {
    static Pool* pool = new Pool(std::max(2u, std::thread::hardware_concurrency()));
    pool->post(std::move(job));
}

} // namespace nrv::update
