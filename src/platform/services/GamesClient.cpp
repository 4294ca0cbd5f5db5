/*
 * Draws placeholder names from system randomness: 42 gives Player0042, and names can repeat.
 */
#include "platform/services/GamesClient.h"

#include <fmt/format.h>

#include <random>

std::string GamesClient::NewPlayerName() {
    std::random_device device;
    return fmt::format("Player{:04}", std::uniform_int_distribution<int>(0, 9999)(device));
}
