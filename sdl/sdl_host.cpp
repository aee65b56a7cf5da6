// Placeholder until the window host lands.
#include "sdl/sdl_host.hpp"

namespace gz {

SdlHost::~SdlHost() = default;

std::unique_ptr<SdlHost> SdlHost::open(std::string& error) {
    error = "the window host is not built yet";
    return nullptr;
}

}  // namespace gz
