#pragma once
// The prompt service backend that shows real message boxes.

#include "platform/prompt.h"

namespace lumvane {

class MessageBoxPrompts : public PromptService {
public:
    PromptButton show(const PromptRequest& request) override;
};

} // namespace lumvane
