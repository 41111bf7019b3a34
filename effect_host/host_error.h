// The stand-in host's own failures: a module that does not load, a malformed property list, a world of
// impossible size, a test that asks for something the host cannot give. Effects never see these; they
// get PF_Err codes through the callbacks.
#pragma once

#include <stdexcept>

namespace Brightloom::EffectHost {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Brightloom::EffectHost
