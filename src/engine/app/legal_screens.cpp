#include "engine/app/legal_screens.h"

#include "engine/app/texture_loader.h"

namespace {

// The words naming the firms are the product's data; the paths keep the
// pattern "ui/pregame/<folder>/pregame_<word>_1080.texture".
constexpr const char* kPublisherLogo = "ui/pregame/en/pregame_publisher_1080.texture";
constexpr const char* kStudioLogo = "ui/pregame/en/pregame_studio_1080.texture";
constexpr const char* kLegalNotice = "ui/pregame/en/pregame_legal2_1080.texture";
constexpr const char* kFourthFirmLogo = "ui/pregame/en/pregame_technology_1080.texture";
constexpr const char* kPartnerLogo = "ui/pregame/ja/pregame_partner_1080.texture";

}  // namespace

int32_t paLegalScreens::ChooseTextures(bool standalone, ERegionBuildType region,
                                       const char* (&paths)[kMaxTextures]) {
  int32_t count = 0;
  if (!standalone && region == ERegionBuildType::Japan) paths[count++] = kPartnerLogo;
  paths[count++] = kPublisherLogo;
  paths[count++] = kStudioLogo;
  paths[count++] = kLegalNotice;
  if (standalone) paths[count++] = kFourthFirmLogo;
  return count;
}

int32_t paLegalScreens::LoadTextures(paITextureLoader* loader, bool standalone, ERegionBuildType region,
                                     paTexture* (&out)[kMaxTextures]) {
  const char* paths[kMaxTextures] = {};
  const int32_t wanted = ChooseTextures(standalone, region, paths);
  int32_t count = 0;
  for (int32_t i = 0; i < wanted && count < kMaxTextures && loader; ++i) {
    // A picture that does not load is left out: a null in the list would
    // end the sequence there.
    paTexture* texture = loader->Load(paths[i]);
    if (!texture) continue;
    loader->AddFlags(texture, paITextureLoader::kStartUpScreenFlag);
    out[count++] = texture;
  }
  return count;
}

paLegalScreens::paLegalScreens(paITextureLoader* textures, bool standalone, ERegionBuildType region)
    : m_loader(textures), m_count(LoadTextures(textures, standalone, region, m_textures)), m_player(this) {}

paLegalScreens::~paLegalScreens() {
  for (int32_t i = 0; i < m_count; ++i) {
    m_loader->Release(m_textures[i]);
    m_textures[i] = nullptr;
  }
  m_count = 0;
}

void paLegalScreens::OnFrame(paFrameCall call, const paFrameContext& frame) {
  if (call == paFrameCall::LegalScreensRender) Render(frame.realTimeStep);
}

void paLegalScreens::Render(paTime elapsed) {
  if (m_player.Render(elapsed)) m_started = true;
}

paTexture* paLegalScreens::Next() {
  if (m_current >= m_count) return nullptr;
  ++m_current;
  return m_current < m_count ? m_textures[m_current] : nullptr;
}
