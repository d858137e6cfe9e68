#pragma once
// The forms behind MD-Lumvane's Help menu entries "Join mailing list...",
// "Leave mailing list...", "Send us a comment..." and "Check for newer
// version...". The main window keeps one of these for the run; each form
// is made when first needed and kept.

#include "editions/mass-storage/ui/pchecknew.h"
#include "editions/mass-storage/ui/sendmail.h"

namespace lumvane {

class tmdhelpforms {
public:
    // The mailing-list form with the choice of the action (Tjoinmail::Join,
    // Leave or Comment); returns the form's modal result.
    int ShowJoinMail(int action) { return joinMail_.Get().ShowForAction(action); }
    // The version check.
    void CheckForNewerVersion() { checkNew_.Get().CheckNow(); }

    Tjoinmail& JoinMail() { return joinMail_.Get(); }
    Tchecknew& CheckNew() { return checkNew_.Get(); }

private:
    FirstUse<Tjoinmail> joinMail_;
    FirstUse<Tchecknew> checkNew_;
};

} // namespace lumvane
