/*
 * Hands out the installed prompt interface, or one shared silent object while g_ui is null.
 */
#include "core/UiServices.h"

namespace numsieve {
namespace {
IUiServices* g_ui = nullptr;
} // namespace

IUiServices& GetUiServices() {
    static TNullUiServices silent;
    return g_ui ? *g_ui : silent;
}

void SetUiServices(IUiServices* ui) {
    g_ui = ui;
}

} // namespace numsieve
