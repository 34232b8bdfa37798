/*
 * Keeps the installed handler and banner holder alive through shared pointers, while the host is a
 * plain pointer this code does not own. Installing replaces the earlier object, so don't keep
 * pointers from Instance().
 */
#include "platform/cross_promotion.h"

namespace {
std::shared_ptr<Vexa_Handler> g_handler;
PromotionHost* g_host = nullptr;
std::shared_ptr<BannerHolder> g_holder;
}  // namespace

Vexa_Handler* Vexa_Handler::Instance() { return g_handler.get(); }
void Vexa_Handler::Install(std::shared_ptr<Vexa_Handler> handler) { g_handler = std::move(handler); }
void Vexa_Handler::SetHost(PromotionHost* host) { g_host = host; }
PromotionHost* Vexa_Handler::Host() { return g_host; }

BannerHolder* BannerHolder::Instance() { return g_holder.get(); }
void BannerHolder::Install(std::shared_ptr<BannerHolder> holder) { g_holder = std::move(holder); }
