import type { ReactNode } from 'react';
import { FittedText } from './FittedText';

export interface StatCardProps {
  icon: ReactNode;
  title: string;
  /** Each value a text, or a figure in its forms, longest first (see FittedText). */
  rows: [label: string, value: string | readonly string[]][];
  className?: string;
}

export function StatCard({ icon, title, rows, className = '' }: StatCardProps) {
  return (
    <div className={`animate-fade-up card-hover-lift rounded-2xl border border-gray-100 bg-white p-3 ${className}`}>
      <div className="mb-2 flex items-center gap-1.5 text-5 font-bold text-primary-500">
        {icon}
        {title}
      </div>
      {/* A row too narrow for its label and its figure puts the figure on a line of its own, so a figure is cut
          only when even a whole line can't hold it. */}
      {rows.map(([label, value]) => (
        <div key={label} className="flex flex-wrap items-center justify-between gap-x-2 py-0.5">
          <span className="whitespace-nowrap text-4 text-gray-400">{label}</span>
          <FittedText
            forms={typeof value === 'string' ? [value] : value}
            className="ml-auto max-w-full truncate text-6 font-extrabold text-gray-900"
          />
        </div>
      ))}
    </div>
  );
}
