#include "platform/cross_promotion.h"

namespace {
std::shared_ptr<Vexa_Handler> g_handler;
}

Vexa_Handler* Vexa_Handler::Instance() { return g_handler.get(); }
void Vexa_Handler::Install(std::shared_ptr<Vexa_Handler> handler) { g_handler = std::move(handler); }
