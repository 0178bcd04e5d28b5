// SPDX-License-Identifier: MIT
#include "platform/endpoint_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace orvel {

EndpointReader::EndpointReader(Endpoint& endpoint, Deliver deliver)
    : endpoint_(endpoint), deliver_(std::move(deliver)) {
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

EndpointReader::~EndpointReader() {
    uint64_t one = 1;
    (void)!write(stop_, &one, sizeof one);
    thread_.join();
    close(stop_);
}

void EndpointReader::Run() {
    for (;;) {
        while (auto m = endpoint_.ReceiveOne()) deliver_(*m);
        pollfd fds[2] = {{endpoint_.fd(), POLLIN, 0}, {stop_, POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
    }
}

}  // namespace orvel
