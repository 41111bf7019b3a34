#include "effect_host/host_error.h"
#include "effect_host/png_io.h"
#include "effect_host/program/commands.h"
#include "effect_host/render_request.h"
#include "effect_host/replacing_file.h"
#include "effect_host/shown_text.h"

#include <cstdio>
#include <exception>

namespace Brightloom::EffectHost::Program {

int render(const std::string& path, const std::vector<std::string>& options) {
    const RenderRequest request = parseRenderOptions(options);
    if (request.out.empty())
        throw HostError("render needs --out FILE.png, where the picture goes");
    ReplacingFile::checkWritable(request.out);

    auto deliverable = Deliverable::load(path);
    Host host(deliverable);
    CommandRunner runner(host);
    runner.run(PF_Cmd_GLOBAL_SETUP);
    try {
        runner.run(PF_Cmd_PARAMS_SETUP);
        applyRenderRequest(host, request);
        runner.run(PF_Cmd_RENDER);
        // A failed render leaves the output world unwritten, and the file at --out as it was.
        if (host.lastCommand().result == PF_Err_NONE) {
            writePng(request.out, host.output());
            std::printf("  wrote %s (%d x %d)\n", shownText(request.out).c_str(), host.output().width(),
                        host.output().height());
        }
    } catch (const std::exception&) {
        runner.run(PF_Cmd_GLOBAL_SETDOWN);  // the effect is set down even when the host gives up
        throw;
    }
    runner.run(PF_Cmd_GLOBAL_SETDOWN);
    return runner.finish();
}

}  // namespace Brightloom::EffectHost::Program
