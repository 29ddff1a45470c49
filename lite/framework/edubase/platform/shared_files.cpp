#include "lite/framework/edubase/platform/shared_files.h"

#include <atomic>

namespace BaseLib::PlatformUtil {
namespace {

constexpr char kstrFileFilters[] =
    "*.aac *.ac3 *.amr *.ape *.mp3 *.flac *.midi *.wav *.wma *.ogg *.amv *.divx *.evo *.ivm *.mkv *.mod *.mts *.ogm"
    " *.scm *.tod *.vp6 *.webm *.xlmv *.ifo *.vob *.f4v *.flv *.hlv *.asf *.avi *.wm *.wmp *.wmv *.ram *.rm *.rmvb "
    "*.rpm *.rt *.smi *.smi *.dat *.m1v *.m2p *.m2t *.m2ts *.m2v *.mp2v *.pss *.pva *.tp *.tpr *.ts *.m4p *.m4v "
    "*.mp4 *.mpeg4 *.3g2 *.3gp *.3gp2 *.3gpp *.mov *.qt";

std::atomic<bool> g_KeynoteSharing = false;

}  // namespace

QString GetSupportPPTType() { return "All (*.key *.pages);;Keynote (*.key);;Pages (*.pages)"; }

QString GetSupportMediaType() { return kstrFileFilters; }

bool IsSupportMediaType(const QString& suffix) { return !GetSupportMediaType().contains(suffix, Qt::CaseInsensitive); }

void SetKeynoteShareStat(bool sharing) { g_KeynoteSharing = sharing; }

bool HasKeynoteSharing() { return g_KeynoteSharing; }

}  // namespace BaseLib::PlatformUtil
