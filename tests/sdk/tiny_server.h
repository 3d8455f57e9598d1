/*
 * Listens on a loopback port and serves clients one after another on a single background thread:
 * accept, read to the blank line that ends the headers, record the request, wait if told to, send
 * the fixed response, close. The constructor has the socket listening and the port known before
 * the thread starts, so a test can build its address from the port at once. The stop flag, mutex
 * and condition variable are shared with the destructor, which uses them to cut a delayed or
 * trickled answer short before it joins the thread.
 */
#pragma once
// A loopback HTTP server for tests: answers every request with one canned response, on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace sdk_test {

class TinyServer {
 public:
  /// With `trickle`, the response goes out one byte at a time with that pause between bytes; with
  /// `answer_after`, it starts that long after the request came (a slow server).
  explicit TinyServer(std::string response, std::chrono::milliseconds trickle = {},
                      std::chrono::milliseconds answer_after = {})
      : response_(std::move(response)), trickle_(trickle), answer_after_(answer_after) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so tests running side by side don't clash;
    // getsockname then reads back the one it gave.
    addr.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so the serving thread can't find the flag false and then miss the
      // notify just before it goes to sleep.
      stop_ = true;
    }
    stopped_.notify_all();
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  std::string last_request() const {
    std::lock_guard lock(mutex_);
    return last_request_;
  }

 private:
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buffer[2048];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, std::size_t(n));
      }
      {
        std::unique_lock lock(mutex_);
        // Recorded before the delay, so a test can see that the request has come while the answer
        // is still held back.
        last_request_ = request;
        if (answer_after_.count() > 0 && stopped_.wait_for(lock, answer_after_, [this] { return stop_.load(); })) {
          ::close(c);
          return;
        }
      }
      if (trickle_.count() == 0) {
        ::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
      } else {
        for (std::size_t i = 0; i < response_.size() && !stop_; ++i) {
          if (::send(c, response_.data() + i, 1, MSG_NOSIGNAL) != 1) break;  // the client gave up
          std::this_thread::sleep_for(trickle_);
        }
      }
      ::close(c);
    }
  }

  std::string response_;
  std::chrono::milliseconds trickle_;
  std::chrono::milliseconds answer_after_;
  std::condition_variable stopped_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string last_request_;
  std::thread thread_;
};

}  // namespace sdk_test
