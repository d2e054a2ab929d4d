#ifndef QUORVEX_SCENES_CUBE_SCENE_KEYS_H
#define QUORVEX_SCENES_CUBE_SCENE_KEYS_H

// CubeScene's camera and target keys, z up; the scene draws (x, y, z) at GL
// (x, z, -y). Repeated rows hold the point still for one key. The sample
// demo's asset generator lays the city out along the same flight.
inline constexpr int kCubeSceneCameraKeys = 31;
inline constexpr int kCubeSceneTargetKeys = 15;

inline constexpr float kCubeSceneCameraKeyTable[kCubeSceneCameraKeys][3] = {
    {-171.8615f, -14.571f, 58.4067f},  {-172.9622f, 12.0742f, 74.3593f},  {-173.2051f, 28.2488f, 83.9308f},
    {-174.1849f, 35.1604f, 85.5261f},  {-171.1178f, 29.1863f, 83.9308f},  {-151.4045f, -1.0763f, 83.9308f},
    {-140.0863f, -31.0792f, 83.9308f}, {-179.6953f, -34.9627f, 85.8981f}, {-179.6953f, -34.9627f, 85.8981f},
    {-205.1588f, -28.0652f, 83.9308f}, {-205.1588f, -28.0652f, 83.9308f}, {-138.534f, -12.1006f, 68.193f},
    {-60.9625f, -2.0828f, 52.4552f},   {-43.2526f, -25.6361f, 50.4879f},  {-38.4603f, -46.6438f, 52.4552f},
    {-14.5977f, -28.4641f, 54.7231f},  {2.3954f, -0.2966f, 52.4552f},     {-11.8443f, 22.0809f, 31.094f},
    {-30.0586f, 35.0451f, 16.169f},    {-27.1196f, 25.7093f, 39.6446f},   {-20.9997f, 6.0868f, 67.656f},
    {-25.4876f, -21.9945f, 72.402f},   {-28.0057f, -40.8649f, 67.656f},   {-11.0863f, -20.9774f, 55.6563f},
    {-3.1869f, 3.8642f, 43.1937f},     {-35.4015f, 3.0481f, 38.1551f},    {-82.3531f, -3.4541f, 39.4904f},
    {-129.6554f, -4.4008f, 52.5233f},  {-175.4306f, -0.213f, 66.019f},    {-175.4306f, -0.213f, 66.019f},
    {-230.1709f, 0.0f, 66.335f},
};

inline constexpr float kCubeSceneTargetKeyTable[kCubeSceneTargetKeys][3] = {
    {-172.7112f, -38.0726f, 52.9297f}, {-172.584f, -25.763f, 51.5343f}, {-111.2228f, -11.4924f, 51.5343f},
    {-158.6098f, 27.2014f, 51.5343f},  {-110.9849f, 0.218f, 51.5343f},  {0.6256f, -1.2386f, 46.1558f},
    {-9.2917f, 27.6797f, 46.1558f},    {-36.6277f, 32.584f, 19.4088f},  {-0.0254f, -38.4771f, 68.1132f},
    {3.1683f, -1.1574f, 58.2931f},     {-93.5192f, 1.7822f, 58.2931f},  {-192.33f, -1.6207f, 73.9442f},
    {-288.6641f, -2.3823f, 66.8935f},  {-355.6123f, 0.0f, 66.8935f},    {-355.6123f, 0.0f, 66.8935f},
};

#endif
