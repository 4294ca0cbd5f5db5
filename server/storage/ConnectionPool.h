// The few database connections the serving threads share: a call leases one, opening a new one
// while fewer than the maximum are open, else waiting for one to come back. Safe from any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace server {

template <class Connection>
class ConnectionPool {
  public:
    /// `connect` opens a connection or throws; `reusable` says whether one given back may serve
    /// again (a dropped database connection may not).
    ConnectionPool(int maxConnections, std::function<std::unique_ptr<Connection>()> connect,
                   std::function<bool(Connection&)> reusable = {})
        : max_(maxConnections < 1 ? 1 : maxConnections),
          connect_(std::move(connect)),
          reusable_(std::move(reusable)) {}

    /// One connection for the lease's life; what `connect` throws comes out of the constructor.
    class Lease {
      public:
        explicit Lease(ConnectionPool& pool) : pool_(pool) {
            std::unique_lock lock(pool.mutex_);
            pool.returned_.wait(lock,
                                [&] { return !pool.idle_.empty() || pool.open_ < pool.max_; });
            if (!pool.idle_.empty()) {
                connection_ = std::move(pool.idle_.back());
                pool.idle_.pop_back();
                return;
            }
            ++pool.open_;
            lock.unlock();
            try {
                connection_ = pool.connect_();
            } catch (...) {
                Give();
                throw;
            }
        }
        ~Lease() { Give(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection& operator*() { return *connection_; }
        /// The connection is closed instead of going back.
        void Discard() { connection_.reset(); }

      private:
        void Give() {
            std::lock_guard lock(pool_.mutex_);
            if (connection_ && (!pool_.reusable_ || pool_.reusable_(*connection_))) {
                pool_.idle_.push_back(std::move(connection_));
            } else {
                connection_.reset();
                --pool_.open_;
            }
            pool_.returned_.notify_one();
        }
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    /// A connection opened before the pool served (the one that checked the schema).
    void Adopt(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
        ++open_;
    }

    /// Closes every idle connection: after the database was lost, none of them works.
    void CloseIdle() {
        std::lock_guard lock(mutex_);
        open_ -= static_cast<int>(idle_.size());
        idle_.clear();
        returned_.notify_all();
    }

  private:
    int max_;
    std::function<std::unique_ptr<Connection>()> connect_;
    std::function<bool(Connection&)> reusable_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
};

}  // namespace server
