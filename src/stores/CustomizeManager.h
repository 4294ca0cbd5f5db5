// The customisation menu's two lists: the ball colours the player owns and the shapes the
// challenges unlocked, the rest shown "Locked". A choice is saved at once and put on the ball
// at once.
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "economy/Challenge.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "stores/ShopItems.h"

class Button;

class CustomizeManager : public Component {
  public:
    static Ref<CustomizeManager> instance;

    CustomizeManager(std::vector<ShopItems> colours = {}, std::vector<Challenge> shapes = {})
        : CuztomizeItems(std::move(colours)), Shapes(std::move(shapes)) {}

    /// Set with the scene: the two pages' containers and the item button.
    Ref<GameObject> CuztomizeContainer;
    Ref<GameObject> CuztomizeContainer2;
    ObjectTemplate CuztomizeItemTemplate;
    /// No operation of the menu uses it.
    Ref<Button> BuyButton;

    void Awake() override;

    /// One button per colour under CuztomizeContainer: an owned one chooses it, the others
    /// read "Locked" and take no tap.
    void populateColours_Custome();
    /// One button per shape under CuztomizeContainer2, each showing its picture: an unlocked
    /// one chooses it, the others read "Locked".
    void PopulateShapes_Customize();
    void DePopulateColour_Customize();
    void DePopulateShapes_Customize();
    /// Saves red, green and blue (not alpha) and recolours the ball.
    void OnButtonClicked(glm::vec4 spriteColour);
    /// Saves the shape number and reshapes the ball.
    void OnButtonClicked1(int num);

  private:
    std::vector<ShopItems> CuztomizeItems;
    std::vector<Challenge> Shapes;
};
