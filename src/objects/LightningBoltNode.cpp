/*
 * Drives one child bolt sprite: the end points are stored here and passed on, and each flash
 * rebuilds the bolt and fades it out.
 */
#include "objects/LightningBoltNode.h"

#include "engine/actions/ActionInterval.h"
#include "objects/LightningBoltSprite.h"

LightningBoltNode::~LightningBoltNode() = default;

bool LightningBoltNode::init() {
    if (!engine::Node::init()) return false;
    _bolt = LightningBoltSprite::create();
    if (!_bolt) return false;
    // Comes before genSeges, which relies on the pass count this call updates.
    _bolt->setStartAndEnd(_startPoint, _endPoint);
    _bolt->genSeges();
    _bolt->genMesh();
    addChild(_bolt);
    return true;
}

void LightningBoltNode::setStartAndEnd(const engine::Vec2& start, const engine::Vec2& end) {
    _startPoint = start;
    _endPoint = end;
    if (_bolt) _bolt->setStartAndEnd(start, end);
}

void LightningBoltNode::runFlashAction(float duration) {
    if (!_bolt) return;
    // Stopped first, or the previous fade would go on dimming the new bolt.
    _bolt->stopAllActions();
    _bolt->genSeges();
    _bolt->genMesh();
    _bolt->setVisible(true);
    _bolt->setOpacity(255);
    const float fadeSeconds = duration + kFadeExtra;
    // A duration of 0.25 fades over 1 second; another length needs a new action.
    if (!_fade || _fade->getDuration() != fadeSeconds) _fade = engine::FadeTo::create(fadeSeconds, 0);
    // Every action of the bolt was stopped above: the fade of the last flash is free to run again.
    _bolt->runAction(_fade->getTarget() ? engine::FadeTo::create(fadeSeconds, 0) : _fade.get());
}
