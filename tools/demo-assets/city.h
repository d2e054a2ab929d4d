#pragma once
// The sample demo's city for CubeScene: blocks, towers and streets laid out
// around the scene's camera flight, in the player's model format.
#include <cstdint>
#include <vector>

#include "geometry/model.h"

// Texture names the city's textured objects bind; the script loads the
// generated pictures under these names.
extern const char* const kCityFacadeTexture;    // "facade.jpg"
extern const char* const kCityPavementTexture;  // "pavement.jpg"

// The city, with no block nearer than a safe distance to the camera's flight.
Model BuildCity();

// Smallest distance from any point of the camera's flight to any face of the
// model (sampled along the flight), for checking the layout.
float CityClearance(const Model& city);
