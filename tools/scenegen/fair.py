"""What makes a layout fair: a player who follows a line of coins to its last coin can still
change lane before the next obstacle in that lane. The platform builders mark what blocks
each lane of a stretch (obstacles, holes, the road a moving car sweeps, and the road under
a jumper's flight, which cannot be reached) and place coins and pick-ups only where this
holds."""

# From the last coin of a line to the next obstacle in its lane, at least this far: at full
# speed (about 50 units a second) a second to see it and change lane.
REACT = 40.0


class Lanes:
    """What blocks the lanes (-1, 0, 1) of one stretch of track, as (lane, from z, to z)."""

    def __init__(self):
        self.spans = []

    def block(self, lane, z0, z1):
        self.spans.append((lane, min(z0, z1), max(z0, z1)))

    def free(self, lane, z0, z1, ahead=REACT):
        """Nothing blocks `lane` from a little before z0 to `ahead` past z1."""
        return all(l != lane or b < z0 - 1.0 or a > z1 + ahead for (l, a, b) in self.spans)

    def blocked_at(self, lane, z):
        return any(l == lane and a <= z <= b for (l, a, b) in self.spans)
