/*
 * Runs the info command. It loads a deliverable, prints its property list, then drives a host
 * through GLOBAL_SETUP, ABOUT, PARAMS_SETUP and GLOBAL_SETDOWN, printing the effect's flags, about
 * text and declared parameters between them. CommandRunner prints each command's result and keeps
 * the first failing or rule-breaking command, and info's exit status is runner.finish(). Both
 * parameter listings read the host's parameter store, so they are printed only after PARAMS_SETUP
 * has been sent.
 */
#include "effect_host/host_error.h"
#include "effect_host/parameter_names.h"
#include "effect_host/parameter_text.h"
#include "effect_host/program/commands.h"
#include "effect_host/shown_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Brightloom::EffectHost::Program {

namespace {

void printPipl(const Deliverable& deliverable) {
    const PiplList& pipl = deliverable.pipl();
    std::printf("Property list (version %u, %zu properties):\n", pipl.version, pipl.properties.size());
    int number = 1;
    for (const PiplProperty& property : pipl.properties)
        std::printf("  %2d  %s  %s\n", number++, property.key.c_str(), describePiplValue(property).c_str());
}

void printAbout(const PF_OutData& out) {
    // return_msg is a fixed array that need not end in a null byte; strnlen stops at its size, so
    // a full array is read to its last byte and no further.
    const std::size_t length = strnlen(out.return_msg, sizeof out.return_msg);
    std::string text(out.return_msg, length);
    std::printf("  ");
    // Each CR or LF starts a new indented line, so a CRLF pair prints an empty indented line
    // between the two halves.
    for (char c : text) {
        if (c == '\r' || c == '\n')
            std::printf("\n  ");
        else
            std::putchar(c);
    }
    std::printf("\n");
}

void printParameters(const Host& host) {
    std::printf("  num_params %d\n", host.outData().num_params);
    for (int index = 0; index < host.params().count(); ++index)
        std::printf("  %s\n", describeParameter(host.params().at(index), index).c_str());
}

// The parameters as the command line names and takes them; group markers carry no value and are left out.
void printCommandLineNames(const Host& host) {
    const ParameterStore& params = host.params();
    const ParameterNames names(params);
    const char* const canvas = "(the canvas)";
    int width = int(std::strlen(canvas));
    // The name column is as wide as the longest of the canvas label and every shortest name from
    // index 1 on. Group markers count toward this width even though the loop below skips them.
    for (int index = 1; index < params.count(); ++index)
        width = std::max(width, int(names.shortestName(index).size()));
    std::printf("  On the command line (--layer or --param P=VALUE, P the index or the name):\n");
    // Index 0, the effect's own layer, gets its own row, because it is given by --size or --layer
    // 0 rather than by a value.
    std::printf("  %5d  %-*s  %-12s  --size WxH or --layer 0=FILE.png\n", 0, width, canvas, "layer");
    for (int index = 1; index < params.count(); ++index) {
        const Parameter& parameter = params.at(index);
        const PF_ParamType type = parameter.declared.param_type;
        if (type == PF_Param_GROUP_START || type == PF_Param_GROUP_END)
            continue;
        std::printf("  %5d  %-*s  %-12s  %s; default %s\n", index, width, names.shortestName(index).c_str(),
                    kindName(type), acceptedText(parameter).c_str(), defaultText(parameter).c_str());
    }
}

}  // namespace

int info(const std::string& path, const std::vector<std::string>& options) {
    // Any extra argument is refused before the deliverable is loaded, so nothing is run.
    if (!options.empty())
        throw HostError("'" + shownText(options.front()) + "' is not expected: info takes only the deliverable");
    auto deliverable = Deliverable::load(path);
    std::printf("Deliverable: %s\n", shownText(deliverable->path()).c_str());
    printPipl(*deliverable);
    Host host(deliverable);
    CommandRunner runner(host);
    runner.run(PF_Cmd_GLOBAL_SETUP);
    std::printf("  my_version 0x%X, out_flags 0x%X, out_flags2 0x%X\n", host.outData().my_version,
                host.outData().out_flags, host.outData().out_flags2);
    // The about text is printed only when ABOUT returned 0 and broke no rule. Every other command
    // in this sequence is sent whatever the earlier ones returned.
    if (runner.run(PF_Cmd_ABOUT))
        printAbout(host.outData());
    runner.run(PF_Cmd_PARAMS_SETUP);
    printParameters(host);
    printCommandLineNames(host);
    runner.run(PF_Cmd_GLOBAL_SETDOWN);
    return runner.finish();
}

}  // namespace Brightloom::EffectHost::Program
