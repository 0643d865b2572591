import { cn } from './cn';

export interface Segment {
  label: string;
  selected: boolean;
  onClick: () => void;
}

/** A choice of one among a few, side by side on a grey track; the chosen one stands out in white. */
export function SegmentedControl({ options }: { options: Segment[] }) {
  return (
    <div className="flex gap-1 rounded-xl bg-gray-100 p-1">
      {options.map((o) => (
        <button
          key={o.label}
          type="button"
          onClick={o.onClick}
          className={cn(
            'interactive-bounce flex-1 rounded-lg py-1.5 text-5 font-semibold',
            o.selected ? 'bg-white text-primary-500 shadow' : 'text-gray-500',
          )}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}
