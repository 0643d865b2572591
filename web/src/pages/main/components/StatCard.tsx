import type { ReactNode } from 'react';

export interface StatCardProps {
  icon: ReactNode;
  title: string;
  rows: [label: string, value: string][];
  className?: string;
}

export function StatCard({ icon, title, rows, className = '' }: StatCardProps) {
  return (
    <div className={`animate-fade-up card-hover-lift rounded-2xl border border-gray-100 bg-white p-3 ${className}`}>
      <div className="mb-2 flex items-center gap-1.5 text-[12px] font-bold text-primary-500">
        {icon}
        {title}
      </div>
      {rows.map(([label, value]) => (
        <div key={label} className="flex items-center justify-between gap-2 py-0.5">
          <span className="text-[11px] text-gray-400">{label}</span>
          <span className="max-w-[120px] truncate text-[13px] font-extrabold text-gray-900">{value}</span>
        </div>
      ))}
    </div>
  );
}
