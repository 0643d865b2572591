import { oneLine } from '../../shared/outside-text';
import { tooltipWhenCut } from '../../ui/OutsideText';
import { shortName } from './summary';

/**
 * A station's name on one line, cut to its first `n` characters and "..", as a run of its own; the whole name is
 * its tooltip while it is cut, by that rule or by the ellipsis of a row too narrow for it.
 */
export function StationName({ name, n, className }: { name: string; n: number; className: string }) {
  const line = oneLine(name);
  const shown = shortName(line, n);
  return (
    <span className={`truncate ${className}`} onPointerEnter={tooltipWhenCut(line, shown !== line)}>
      <bdi>{shown}</bdi>
    </span>
  );
}
