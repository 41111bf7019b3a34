#include "effect_host/host_error.h"
#include "effect_host/png_io.h"
#include "effect_host/program/commands.h"
#include "effect_host/render_request.h"
#include "effect_host/replacing_file.h"

#include <cstdio>

namespace Brightloom::EffectHost::Program {

namespace {

// Parameter setup, the request, one render and its PNG; true when all went well.
bool renderFrame(Host& host, const RenderRequest& request) {
    bool ok = run(host, PF_Cmd_PARAMS_SETUP);
    applyRenderRequest(host, request);
    const bool rendered = run(host, PF_Cmd_RENDER);
    const PF_Err result = host.lastCommand().result;
    if (result != PF_Err_NONE) {
        std::fflush(stdout);
        std::fprintf(stderr, "effect_host: %s\n", renderFailure(result, host.input().width(), host.input().height()).c_str());
        return false;
    }
    writePng(request.out, host.output());
    std::printf("  wrote %s (%d x %d)\n", request.out.c_str(), host.output().width(), host.output().height());
    if (!rendered) {
        std::fflush(stdout);
        std::fprintf(stderr, "effect_host: the effect broke the host's rules during the render: %s\n",
                     host.violations().front().c_str());
    }
    return ok && rendered;
}

}  // namespace

int render(const std::string& path, const std::vector<std::string>& options) {
    const RenderRequest request = parseRenderOptions(options);
    if (request.out.empty())
        throw HostError("render needs --out FILE.png, where the picture goes");
    ReplacingFile::checkWritable(request.out);

    auto deliverable = Deliverable::load(path);
    Host host(deliverable);
    bool ok = run(host, PF_Cmd_GLOBAL_SETUP);
    try {
        ok = renderFrame(host, request) && ok;
    } catch (const std::exception&) {
        run(host, PF_Cmd_GLOBAL_SETDOWN);  // the effect is set down even when the host gives up
        throw;
    }
    ok = run(host, PF_Cmd_GLOBAL_SETDOWN) && ok;
    return ok ? 0 : 1;
}

}  // namespace Brightloom::EffectHost::Program
