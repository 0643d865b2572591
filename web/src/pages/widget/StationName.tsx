import { oneLine } from '../../shared/outside-text';
import { tooltipWhenCut } from '../../ui/OutsideText';
import { shortName } from './summary';

/**
 * A station's name on one line, cut to its first `n` characters and "..", as a run of its own in its own direction,
 * so that the ellipsis of a row too narrow for it cuts its end, in any script (an Arabic name's start is at its
 * right); the whole name is its tooltip while it is cut, by either.
 */
export function StationName({ name, n, className }: { name: string; n: number; className: string }) {
  const line = oneLine(name);
  const shown = shortName(line, n);
  return (
    <span dir="auto" className={`truncate ${className}`} onPointerEnter={tooltipWhenCut(line, shown !== line)}>
      {shown}
    </span>
  );
}
