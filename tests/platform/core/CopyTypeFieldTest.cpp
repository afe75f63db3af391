#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"

namespace tv {
namespace {

// "type" names a component's class in template data; a field of that name must still travel.
TEST(Instantiate, ACopyKeepsTheFieldsNamedTypeOfImagesAndLights) {
    Engine e;
    GameObject& original = e.CreateGameObject("Gauge");
    Image& img = original.AddComponent<Image>();
    img.type = ImageType::Filled;
    img.SetFillAmount(0.25f);
    original.AddComponent<Light>().type = Light::Type::Spot;

    GameObject& copy = e.Instantiate(original, Vector3(0.f), kQuatIdentity);
    auto copiedImage = copy.GetComponent<Image>();
    auto copiedLight = copy.GetComponent<Light>();
    ASSERT_TRUE(copiedImage);
    ASSERT_TRUE(copiedLight);
    EXPECT_EQ(copiedImage->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(copiedImage->fillAmount(), 0.25f);
    EXPECT_EQ(copiedLight->type, Light::Type::Spot);

    // Twice over: a copy of the copy.
    GameObject& again = e.Instantiate(copy, Vector3(0.f), kQuatIdentity);
    EXPECT_EQ(again.GetComponent<Image>()->type, ImageType::Filled);
}

} // namespace
} // namespace tv
