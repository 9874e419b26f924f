// The network layer's clients by name only, for a header that holds them
// by pointer and need not see them whole.
#pragma once

namespace net {
class HttpClient;
class HttpRio;
}  // namespace net
