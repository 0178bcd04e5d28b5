// SPDX-License-Identifier: MIT
#pragma once
// Reads an endpoint on a thread of its own, so that the endpoint's socket queue is emptied
// however busy the thread that handles the messages is: senders then never find it full
// because a window is painting or a handler takes long. Each message is handed, in the order
// received, to `deliver`, on the reader thread; `deliver` queues it for the handling thread.

#include <functional>
#include <thread>

#include "platform/endpoint.h"

namespace orvel {

class EndpointReader {
  public:
    using Deliver = std::function<void(const EndpointMessage&)>;

    // Starts reading at once. `endpoint` must outlive the reader.
    EndpointReader(Endpoint& endpoint, Deliver deliver);
    // Stops and joins the thread; no `deliver` call runs after it returns.
    ~EndpointReader();
    EndpointReader(const EndpointReader&) = delete;
    EndpointReader& operator=(const EndpointReader&) = delete;

  private:
    void Run();

    Endpoint& endpoint_;
    Deliver deliver_;
    int stop_ = -1;  // an eventfd, written once to end the thread
    std::thread thread_;
};

}  // namespace orvel
