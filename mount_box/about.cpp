/*
 * Answers the host's about command by formatting the effect's display name and version into the
 * output record's return message through the host's ANSI suite.
 */
#include "gl_core/suite_scoper.h"
#include "mount_box/commands.h"
#include "mount_box/effect_identity.h"

namespace Brightloom::MountBox {

PF_Err About(PF_InData* in_data, PF_OutData* out_data) {
    if (!in_data || !out_data) return PF_Err_BAD_CALLBACK_PARAM;
    SuiteScoper ansi(in_data->pica_basicP, kPFANSISuite, kPFANSISuiteVersion1);
    const auto* suite = ansi.get<PF_ANSICallbacksSuite1>();
    // Without the formatter the error leaves as a thrown int, not a return value.
    if (!suite->sprintf) throw static_cast<int>(A_Err_MISSING_SUITE);
    suite->sprintf(out_data->return_msg, "%s v%d.%d\r%s", kDisplayName, kMajorVersion, kMinorVersion, kDisplayName);
    return PF_Err_NONE;
}

}  // namespace Brightloom::MountBox
